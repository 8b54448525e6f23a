#!/usr/bin/env bash
# The engine's pure libraries work on bytes and make no system call: their
# sources (tests aside) include only the C++ standard library, the
# compiler's SIMD intrinsics, and headers of the pure libraries themselves.
# Any other include is named and fails.
#   bash scripts/check-pure-engine.sh
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
pure=(toolkit suit suitfile generator checks prove client)

# Standard headers that do no input or output and reach no system call.
allowed_std='algorithm|array|bit|bitset|charconv|cmath|compare|concepts|cstddef|cstdint|cstring|deque|functional|initializer_list|iterator|limits|map|memory|new|numeric|optional|set|span|string|string_view|tuple|type_traits|unordered_map|unordered_set|utility|variant|vector|emmintrin\.h|immintrin\.h'
allowed_own=$(IFS='|'; echo "${pure[*]}")

status=0
while IFS= read -r file; do
  while IFS= read -r line; do
    if [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^>]+)\> ]]; then
      header=${BASH_REMATCH[1]}
      if ! [[ "$header" =~ ^($allowed_std)$ ]]; then
        echo "$file: includes <$header>, which a pure library must not" >&2
        status=1
      fi
    elif [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      header=${BASH_REMATCH[1]}
      if ! [[ "$header" =~ ^($allowed_own)/ ]]; then
        echo "$file: includes \"$header\", which is outside the pure libraries" >&2
        status=1
      fi
    fi
  done < "$file"
done < <(for dir in "${pure[@]}"; do
           find "$dir" -path "$dir/tests" -prune -o -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.in' \) -print
         done | sort)

if [[ $status -eq 0 ]]; then echo "check-pure-engine: ${pure[*]} include no system header"; fi
exit $status
