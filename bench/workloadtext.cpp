// beta-workload NAME: writes the workload NAME (tests/support/workloads.h), or "numeral1e6g" (the
// numeral of count 10^6 applied to g), as one UTF-8 line: the input of the fresh-process
// timings of bench/freshprocess.sh.
#include <cstdio>
#include <string>
#include <string_view>

#include "term/codepage.h"
#include "tests/support/workloads.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: beta-workload NAME\n");
        return 64;
    }
    const std::string_view name = argv[1];
    std::string text;
    if (name == "numeral1e6g")
        text = "(" + workloads::numeral(1'000'000) + ")g";
    for (const workloads::workloadrec& w : workloads::all())
        if (name == w.name)
            text = w.text;
    if (text.empty()) {
        std::fprintf(stderr, "beta-workload: no workload %s\n", argv[1]);
        return 64;
    }
    const std::string line = cp1253toutf8(text) + "\n";
    return std::fwrite(line.data(), 1, line.size(), stdout) == line.size() ? 0 : 74;
}
