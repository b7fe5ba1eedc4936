// Term benchmarks.
