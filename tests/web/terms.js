// Terms that the node scripts of tests/web (tst_engineback.js, bench_engine.js) click.
"use strict";

const L = "λ";

// The Church numeral of count.
function numeral(count) {
  return L + "f." + L + "x." + "(f)".repeat(count) + "x";
}

// The factorial of the numeral count through Y: many steps, renamings among them.
function fact(count) {
  const l = L;
  return "((" + l + "f.(" + l + "x.(f)(x)x)" + l + "x.(f)(x)x)" + l + "r." + l + "n.(((" + l +
    "n.((n)" + l + "u." + l + "t." + l + "e.e)" + l + "t." + l + "e.t)n)" + l + "f." + l +
    "x.(f)x)((" + l + "m." + l + "n." + l + "f.(m)(n)f)n)(r)(" + l + "n." + l + "f." + l +
    "x.(((n)" + l + "g." + l + "h.(h)(g)f)" + l + "u.x)" + l + "u.u)n)" + numeral(count);
}

module.exports = { L, numeral, fact };
