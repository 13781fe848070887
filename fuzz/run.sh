#!/bin/sh
# Seeds and runs the fuzz targets:  fuzz/run.sh BUILD_DIR SECONDS [TARGET...]
#
# BUILD_DIR is a build configured with -DZIRVALO_FUZZ=ON (clang). Each target (all of them by default)
# runs SECONDS under ASan and UBSan over its corpus BUILD_DIR/fuzz-corpus/TARGET, seeded from the
# generated asset pack (BUILD_DIR/assets), the level scripts and the small cases in fuzz/seeds/. What a run
# adds to a corpus stays there for the next run. A finding stops everything with a non-zero status; the
# input that caused it is in BUILD_DIR/fuzz-findings/. Extra libFuzzer flags can come in FUZZ_FLAGS.
set -eu
if [ $# -lt 2 ]; then
  echo "usage: fuzz/run.sh BUILD_DIR SECONDS [TARGET...]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=$(cd "$1" && pwd)
seconds=$2
shift 2
targets=${*:-"plist particle_config atlas skeleton image script settings promotion_answer"}
assets="$build/assets"
[ -d "$assets" ] || { echo "fuzz: no asset pack in $assets (build the fuzz build first)" >&2; exit 1; }

# Each target's seeds: the pack's files of its kind plus fuzz/seeds/TARGET, laid out afresh every run.
seed() {
  dir="$build/fuzz-seeds/$1"
  rm -rf "$dir"
  mkdir -p "$dir" "$build/fuzz-corpus/$1"
  cp "$here/seeds/$1/"* "$dir/"
  case $1 in
    plist) cp "$assets"/*.plist "$dir/" ;;
    particle_config)
      cp "$assets"/*.plist "$dir/"
      # An effect with its picture embedded, gzipped and in base64, as particle editors export it.
      python3 - "$assets/particle_sparkle.png" "$dir/embedded_texture.plist" <<'PY'
import base64, gzip, sys
data = base64.b64encode(gzip.compress(open(sys.argv[1], "rb").read())).decode()
open(sys.argv[2], "w").write(
    '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>\n'
    "<key>maxParticles</key><integer>20</integer>\n<key>particleLifespan</key><real>1</real>\n"
    "<key>textureImageData</key><string>" + data + "</string>\n</dict></plist>\n")
PY
      ;;
    atlas) cp "$assets"/*.atlas "$dir/" ;;
    skeleton)
      for json in "$assets"/*.json; do
        cp "$json" "$dir/"
        atlas="${json%.json}.atlas"
        [ -f "$atlas" ] && { cat "$json"; printf '\n%%%%atlas%%%%\n'; cat "$atlas"; } > "$dir/$(basename "$json").with-atlas"
      done
      ;;
    # The smallest pictures of the pack: every kind the generator writes, at a size a fuzzer can mutate.
    image) ls -S "$assets"/*.png | tail -n 24 | while read -r png; do cp "$png" "$dir/"; done ;;
    script) cp "$source_dir"/tests/levels/*/*.script "$dir/" ;;
  esac
}

dict_of() {
  case $1 in
    plist|particle_config) echo plist ;;
    skeleton|promotion_answer) echo json ;;
    *) echo "$1" ;;
  esac
}
findings="$build/fuzz-findings"
mkdir -p "$findings"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$here/ubsan.supp"
for t in $targets; do
  bin="$build/fuzz/${t}_fuzzer"
  [ -x "$bin" ] || { echo "fuzz: $bin is missing" >&2; exit 1; }
  max_len=""
  [ "$t" = promotion_answer ] && max_len="-max_len=65536"
  seed "$t"
  log="$build/fuzz-logs/$t.log"
  mkdir -p "$build/fuzz-logs"
  # stderr of the code under test (its warnings) is closed; libFuzzer and the sanitizers still report.
  # shellcheck disable=SC2086
  if ! "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
      -close_fd_mask=2 -print_final_stats=1 -dict="$here/dicts/$(dict_of "$t").dict" \
      -artifact_prefix="$findings/$t-" $max_len ${FUZZ_FLAGS:-} \
      "$build/fuzz-corpus/$t" "$build/fuzz-seeds/$t" > "$log" 2>&1; then
    tail -n 80 "$log" >&2
    echo "fuzz: $t found a fault (log $log, input in $findings)" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  cov=$(echo "$last" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
  corp=$(echo "$last" | sed -n 's/.* corp: \([^ ]*\).*/\1/p')
  echo "fuzz: $t: ${seconds}s, $runs runs, coverage $cov, corpus $corp, no finding"
done
echo "fuzz: no finding"
