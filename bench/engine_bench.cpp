// Engine benchmarks.
