#!/usr/bin/env bash
# Builds the Debian package and checks it as a user's machine would see it: every file at its
# place under /usr, a launcher entry and metadata that pass the desktop's validators, and the
# library dependencies worked out from the binaries.
set -euo pipefail
build="$1"
cmake --build "$build" --target package > /dev/null
paket="$(ls "$build"/privanto_*_*.deb)"
fehler() { echo "FEHLER: $*" >&2; exit 1; }

inhalt="$(dpkg-deb -c "$paket" | awk '{print $6}')"
for pfad in ./usr/bin/privanto ./usr/share/applications/de.kalvera.Privanto.desktop \
  ./usr/share/metainfo/de.kalvera.Privanto.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/de.kalvera.Privanto.svg \
  ./usr/share/icons/hicolor/48x48/apps/de.kalvera.Privanto.png \
  ./usr/share/icons/hicolor/128x128/apps/de.kalvera.Privanto.png \
  ./usr/share/icons/hicolor/256x256/apps/de.kalvera.Privanto.png; do
  grep -qxF "$pfad" <<<"$inhalt" || fehler "$pfad fehlt im Paket"
done
grep -qE '^\./usr/lib/([^/]+/)?privanto/extensions/libprivanto-seite\.so$' <<<"$inhalt" || fehler "die Erweiterung fehlt im Paket"
if grep -vE '^\./(usr/.*)?$' <<<"$inhalt"; then fehler "Dateien außerhalb von /usr"; fi

depends="$(dpkg-deb -f "$paket" Depends)"
for bibliothek in libwebkitgtk-6.0-4 libgtk-4-1; do
  grep -q "$bibliothek" <<<"$depends" || fehler "Depends nennt $bibliothek nicht: $depends"
done
[[ "$(dpkg-deb -f "$paket" Section)" == misc ]] || fehler "Section ist nicht misc"
grep -q gnome-keyring <<<"$(dpkg-deb -f "$paket" Recommends)" || fehler "Recommends nennt gnome-keyring nicht"

ausgepackt="$(mktemp -d)"
trap 'rm -rf "$ausgepackt"' EXIT
dpkg-deb -x "$paket" "$ausgepackt"
warnungen="$(desktop-file-validate "$ausgepackt/usr/share/applications/de.kalvera.Privanto.desktop" 2>&1)"
[[ -z "$warnungen" ]] || fehler "desktop-file-validate: $warnungen"
appstreamcli validate --no-net "$ausgepackt/usr/share/metainfo/de.kalvera.Privanto.metainfo.xml"
# On the CI machine (root, a fresh system) the package is installed and removed again: nothing of
# it may stay behind. A developer's machine is left alone.
if [[ "${CI:-}" == true && "$(id -u)" == 0 ]] && ! dpkg -s privanto > /dev/null 2>&1; then
  dpkg -i "$paket" > /dev/null
  [[ -x /usr/bin/privanto ]] || fehler "nach der Installation fehlt /usr/bin/privanto"
  [[ "$(/usr/bin/privanto --version)" == "Kalvera Privanto $(dpkg-deb -f "$paket" Version)" ]] || fehler "die installierte Fassung nennt eine andere Version"
  dpkg -P privanto > /dev/null
  while read -r pfad; do
    ziel="${pfad#.}"
    [[ -f "$ziel" ]] && fehler "$ziel blieb nach dem Entfernen zurück"
  done <<<"$inhalt"
fi
echo "Paket in Ordnung: $(basename "$paket")"
