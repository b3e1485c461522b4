#!/usr/bin/env bash
# Fails when a folder of src/ includes a folder above it. The order, lowest
# first, is the one docs/architecture.md draws.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(base text time json output context config http graphql cli jobs update commands main)

status=0
for ((i = 0; i < ${#layers[@]}; i++)); do
  folder=${layers[i]}
  [[ -d src/$folder ]] || continue
  allowed=" ${layers[*]:0:i} $folder "
  while IFS= read -r line; do
    file=${line%%:*}
    included=${line#*#include \"}
    included=${included%%/*}
    if [[ $allowed != *" $included "* ]]; then
      echo "$file includes $included/, which is above $folder/" >&2
      status=1
    fi
  done < <(grep -rHE '^#include "[a-z_]+/' "src/$folder" || true)
done

for folder in src/*/; do
  folder=${folder#src/}
  folder=${folder%/}
  if [[ " ${layers[*]} " != *" $folder "* ]]; then
    echo "src/$folder/ has no place in the layer order" >&2
    status=1
  fi
done
exit $status
