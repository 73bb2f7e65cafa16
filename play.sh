#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it; arguments go to the program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"
sf_setup stickfield
(( $# )) || set -- play
exec "$SF_BUILD/stickfield" "$@"
