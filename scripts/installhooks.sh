#!/usr/bin/env bash
# Installs the repository's git hooks (scripts/hooks) into this clone: a link for each in
# git's hooks folder, so that later changes to a hook apply at once. A hook of the same
# name that is not such a link is kept, under the name NAME.local, and named. The hooks
# folder is the whole clone's, worktrees included; the links go to this checkout's copy.
#   scripts/installhooks.sh
set -euo pipefail
cd "$(dirname "$0")/.."
hooks="$(git rev-parse --path-format=absolute --git-common-dir)/hooks"
mkdir -p "$hooks"
for hook in scripts/hooks/*; do
  name="$(basename "$hook")"
  target="$hooks/$name"
  if [ -e "$target" ] && [ ! -L "$target" ]; then
    mv "$target" "$target.local"
    echo "kept the hook that was there as $target.local"
  fi
  ln -sfn "$PWD/$hook" "$target"
  echo "installed $name"
done
