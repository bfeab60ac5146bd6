#!/usr/bin/env bash
# Builds the fuzzers with Clang and runs each in turn for a number of seconds
# (the first argument, 10 by default), starting from its seed inputs in
# corpus/<fuzzer>/. Fails as soon as one of them finds an input that crashes
# it or breaks one of its checks; that input is left in the build folder as
# <fuzzer>-crash-<hash>, to be replayed with: build-fuzz/tests/fuzz/<fuzzer> FILE
set -euo pipefail
seconds="${1:-10}"
cd "$(dirname "$0")/../.."

build=build-fuzz
fuzzers=(key_decoder_fuzz number_parser_fuzz fixed_text_fuzz line_input_fuzz)

CC=clang CXX=clang++ cmake -S . -B "$build" -DVIRELDON_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target "${fuzzers[@]}"

for fuzzer in "${fuzzers[@]}"; do
  echo "== $fuzzer for $seconds s"
  # New inputs go to a corpus in the build folder, never among the seeds.
  found="$build/corpus/$fuzzer"
  mkdir -p "$found"
  options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/$fuzzer-")
  dictionary="tests/fuzz/$fuzzer.dict"
  if [ -f "$dictionary" ]; then options+=(-dict="$dictionary"); fi
  "$build/tests/fuzz/$fuzzer" "${options[@]}" "$found" "tests/fuzz/corpus/$fuzzer"
done
