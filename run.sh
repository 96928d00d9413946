#!/usr/bin/env bash
# Installs what is missing (with the whole-sky catalogue), builds the program,
# prepares the sample sky in the program's folder, starts the bundled
# catalogue service on the user's extracts, the sample sky and the whole sky,
# and starts the program. The service stops when the program ends.
#   ./run.sh [--online [--online-catalogue usnoa|ucac4|gaia]]
# --online: the service asks VizieR (CDS) for the fields no extract answers.
set -euo pipefail
cd "$(dirname "$0")"

vizier=https://vizier.cds.unistra.fr/viz-bin/asu-tsv
online=()
program_arguments=()
while [ $# -gt 0 ]; do
  case "$1" in
    --online) online+=(--online "$vizier") ;;
    --online-catalogue)
      [ $# -ge 2 ] || { echo "run.sh: --online-catalogue needs usnoa, ucac4 or gaia" >&2; exit 2; }
      online+=(--online-catalogue "$2"); shift ;;
    *) program_arguments+=("$1") ;;
  esac
  shift
done
bash scripts/install_deps.sh astrometry-data-tycho2-07-littleendian
# Another user of a built copy may not write build/: what is built is started.
writable=false
{ [ -w build ] && { [ ! -e build/CMakeCache.txt ] || [ -w build/CMakeCache.txt ]; }; } && writable=true
{ [ ! -e build ] && [ -w . ]; } && writable=true
if $writable; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  # Only what is run here; ./test.sh builds the tests and the benchmarks.
  cmake --build build -j"$(nproc)" --target sidelune catalogue_service sample_sky
elif [ ! -x build/sidelune ] || [ ! -x build/tools/catalogue_service/catalogue_service ]; then
  echo "run.sh: cannot write $PWD/build to build the program, and it holds no built program" >&2
  exit 1
fi

program_folder=build
sample=build/sample-sky
if $writable && [ ! -f "$sample/sample.pam" ]; then
  ./build/tools/sample_sky/sample_sky --out "$sample" >/dev/null
fi
# The project names its image relative to the program's folder. Never replace
# a job or optical configurations the user saved.
for file in sample.jpg sample.pam config.cfg; do
  [ -f "$program_folder/$file" ] || ! $writable || cp "$sample/$file" "$program_folder/"
done

log=build/catalogue_service.log
$writable || log=$(mktemp "${TMPDIR:-/tmp}/catalogue_service.XXXXXX.log")
$writable || echo "run.sh: build/ is read-only; the catalogue service logs to $log" >&2
host=$(sed -n 's/^CATALOGUE_HOST:STRING=//p' build/CMakeCache.txt)
port=${host##*:}
# Catalogue extracts the user keeps in catalogues/ (CSV or TSV, as catalogue
# browsers export them) answer the fields they cover, before the sample sky
# and the whole sky; the folder lies outside build/, so it survives a rebuild.
lists=()
shopt -s nullglob nocaseglob
for extract in catalogues/*.csv catalogues/*.tsv catalogues/*.txt; do
  lists+=(--stars "$extract")
done
shopt -u nullglob nocaseglob
# VizieR's answers are kept beside the extracts, outside build/, and answer
# later queries they cover, online or not.
kept=catalogues/downloaded
cache=()
if [ ${#online[@]} -gt 0 ] || [ -d "$kept" ]; then
  cache=(--cache "$kept")
fi
./build/tools/catalogue_service/catalogue_service "${lists[@]}" --stars "$sample/stars.txt" --port "$port" \
  "${online[@]}" "${cache[@]}" >"$log" 2>&1 &
service=$!
trap 'kill "$service" 2>/dev/null || true' EXIT

./build/sidelune "${program_arguments[@]}"
