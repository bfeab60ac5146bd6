#!/usr/bin/env bash
# Signing: a build given a certificate and its key in the environment (here a
# throwaway self-signed one made with openssl) signs vireldon.exe and its
# installer, and osslsigncode verifies both against that certificate; the
# signed program is the one in the zip and in the installer, and still runs.
# The build's own release, made without a certificate, is not signed.
#
#   signing_test.sh SOURCE_DIR TOOLCHAIN BUILD_DIR WORK_DIR WINE_RUN PREFIX
set -euo pipefail
source_dir=$1 toolchain=$2 build=$3 work=$4 wine_run=$5 prefix=$6
test_name=signing
# shellcheck source=tests/script_helpers.sh
. "$(dirname "$0")/../script_helpers.sh"

need_tool osslsigncode osslsigncode
need_tool openssl openssl
need_tool wixl wixl
rm -rf "$work"
mkdir -p "$work"
name=$(basename "$(find "$build/release" -maxdepth 1 -name 'vireldon-*-windows-x64.zip')" .zip)
[ -n "$name" ] || fail "the build has no release"

# Without a certificate nothing is signed.
for file in "$build/vireldon.exe" "$build/release/$name.msi"; do
  if report=$(osslsigncode verify -in "$file" 2>&1) || ! grep -qE "No signature found|has no signature" <<<"$report"; then
    fail "$(basename "$file") is signed, or cannot be read, though the build was given no certificate:
$report"
  fi
done

openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=Vireldon test signing" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/certificate.pem" \
  2>"$work/openssl.log" || fail "openssl could not make a certificate: $(cat "$work/openssl.log")"

# The release alone, in a build of its own, configured as the windows preset.
signed=$work/build
VIRELDON_SIGNING_CERTIFICATE=$work/certificate.pem VIRELDON_SIGNING_KEY=$work/key.pem \
  cmake -S "$source_dir" -B "$signed" --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DVIRELDON_WERROR=ON -DVIRELDON_TESTS=OFF >"$work/configure.log" 2>&1 ||
  fail "configuring failed: $(cat "$work/configure.log")"
grep -q "signed with $work/certificate.pem" "$work/configure.log" ||
  fail "configuring did not take the certificate from the environment"
cmake --build "$signed" --target windows_release --parallel 4 >"$work/build.log" 2>&1 ||
  fail "building failed: $(tail -n 30 "$work/build.log")"

for file in "$signed/vireldon.exe" "$signed/release/$name.msi"; do
  report=$(osslsigncode verify -CAfile "$work/certificate.pem" -in "$file" 2>&1) ||
    fail "osslsigncode does not verify $(basename "$file"):
$report"
  grep -q "Subject: /CN=Vireldon test signing" <<<"$report" ||
    fail "$(basename "$file") is not signed by the test certificate:
$report"
done

mkdir "$work/zip" "$work/msi"
(cd "$work/zip" && cmake -E tar xf "$signed/release/$name.zip")
msiextract -C "$work/msi" "$signed/release/$name.msi" >/dev/null
cmp -s "$work/zip/$name/vireldon.exe" "$signed/vireldon.exe" || fail "the zip's program is not the signed one"
cmp -s "$(find "$work/msi" -name vireldon.exe)" "$signed/vireldon.exe" ||
  fail "the installer's program is not the signed one"
answer=$("$wine_run" "$prefix" "$signed/vireldon.exe" --version | tr -d '\r')
[[ $answer == "vireldon "* ]] || fail "the signed program answers --version with '$answer'"
echo "vireldon.exe and $name.msi signed and verified; the build's own release is unsigned"
