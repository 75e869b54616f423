#!/usr/bin/env python3
"""Refuses an #include that crosses a forbidden edge between the layers.

    check_layers.py [ROOT]

The layers (ARCHITECTURE.md tells the why):
  host      src/host (without host/testing), src/hostlog and src/sshext: only themselves.
  seams     src/host/testing: the host; linked by tests only.
  codes     src/codes: the named codes; nothing else of the tree.
  back end  src/backend: itself, the codes and the host.
  module    src/module/<subsystem>: itself, the host, the codes, and the subsystems its
            row in src/module/CMakeLists.txt USES, through their PUBLIC headers.
            src/module/*.cpp (the entry points): every subsystem's public headers.
  apps      apps/, bench/, fuzz/: everything.
  tests     tests/<path> tests src/<path>: everything, except that a module
            subsystem other than its subject is reached through its public
            headers only.

A public header of a subsystem may itself include only public headers of its
subsystem, so what it opens stays closed.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ROW = re.compile(r"^\s*otc_subsystem\(([^)]*)\)", re.M)
SOURCE_TOPS = ("host", "hostlog", "sshext", "backend", "module", "codes")


def read_table(root):
    """The subsystem rows of src/module/CMakeLists.txt: name -> (uses, public)."""
    path = os.path.join(root, "src", "module", "CMakeLists.txt")
    with open(path, encoding="utf-8") as f:
        text = "\n".join(line.split("#", 1)[0] for line in f)
    table = {}
    for m in ROW.finditer(text):
        words = m.group(1).split()
        name, section = words[0], None
        uses, public = [], []
        for w in words[1:]:
            if w in ("USES", "PUBLIC"):
                section = w
            elif section == "USES":
                uses.append(w)
            elif section == "PUBLIC":
                public.append(w)
            else:
                raise SystemExit(f"{path}: otc_subsystem({name}): unexpected '{w}'")
        table[name] = (uses, public)
    return table


class Layers:
    def __init__(self, root):
        self.root = root
        self.table = read_table(root)

    def layer(self, rel):
        """The layer a repository path belongs to: 'host', 'seams', 'codes', 'backend',
        'module', 'module/<subsystem>', 'apps', 'tests', or None."""
        parts = rel.split("/")
        top = parts[0]
        if top in ("apps", "bench", "fuzz"):
            return "apps"
        if top == "tests":
            return "tests"
        if top != "src" or len(parts) < 3:
            return None
        if parts[1] == "host":
            return "seams" if parts[2] == "testing" else "host"
        if parts[1] in ("hostlog", "sshext"):
            return "host"
        if parts[1] == "backend":
            return "backend"
        if parts[1] == "codes":
            return "codes"
        if parts[1] == "module":
            if len(parts) > 3 and parts[2] in self.table:
                return "module/" + parts[2]
            return "module"
        return None

    def is_public(self, rel):
        """Whether a header under src/module/<subsystem> is open to other subsystems."""
        parts = rel.split("/")
        if len(parts) < 4 or parts[0] != "src" or parts[1] != "module" or parts[2] not in self.table:
            return False
        public = self.table[parts[2]][1]
        return public == ["ALL"] or "/".join(parts[3:]) in public

    def refusal(self, source_layer, target):
        """Why source_layer may not include the file target, or None when it may."""
        t = self.layer(target)
        if t is None or t == source_layer or source_layer == "apps":
            return None
        if source_layer == "host":
            return "the host includes nothing of the module, the back end, the codes or the test seams"
        if source_layer == "codes":
            return "the codes use nothing else of the tree"
        if source_layer == "seams":
            return None if t == "host" else "the test seams use the host only"
        if source_layer == "backend":
            return None if t in ("host", "codes") else "the back end uses the host and the codes only"
        if source_layer.startswith("module"):
            if t in ("host", "codes"):
                return None
            if not t.startswith("module/"):
                return "the module uses the host and the codes only"
            target_name = t.split("/")[1]
            if source_layer != "module":
                name = source_layer.split("/")[1]
                if target_name not in self.table[name][0]:
                    return f"{name} does not use {target_name} (its row in src/module/CMakeLists.txt)"
            if not self.is_public(target):
                return f"not a public header of {target_name} (PUBLIC in src/module/CMakeLists.txt)"
            return None
        return "unknown layer"

    def test_refusal(self, source, target):
        """Rules for a file below tests/, which tests src/<its path>: it sits above
        the layers like a program, except that it reaches a module subsystem other
        than its subject only through that subsystem's public headers."""
        t = self.layer(target)
        if t is None or not t.startswith("module/") or self.is_public(target):
            return None
        rel = source.split("/")[1:-1]
        subject = None
        while rel:
            if os.path.isdir(os.path.join(self.root, "src", *rel)):
                subject = self.layer("src/" + "/".join(rel) + "/x")
                break
            rel.pop()
        if subject is None or subject == t:  # shared support (tests/common), or its own subject
            return None
        return f"a test of {subject} reaches {t.split('/')[1]} only through its public headers"

    def resolve(self, source, name):
        """The repository path an include names, or None (system and generated files)."""
        here = os.path.dirname(source)
        local = os.path.normpath(os.path.join(here, name))
        if os.path.isfile(os.path.join(self.root, local)):
            return local.replace(os.sep, "/")
        if name.startswith("codes/"):  # the codes' own include root is src/codes
            return os.path.normpath(os.path.join("src", "codes", name)).replace(os.sep, "/")
        if name.split("/")[0] in SOURCE_TOPS:
            return os.path.normpath(os.path.join("src", name)).replace(os.sep, "/")
        in_tests = os.path.normpath(os.path.join("tests", name))
        if os.path.isfile(os.path.join(self.root, in_tests)):
            return in_tests.replace(os.sep, "/")
        return None


def sources(root):
    for top in ("src", "apps", "tests", "bench", "fuzz"):
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for f in sorted(filenames):
                if f.endswith((".cpp", ".h")):
                    yield os.path.relpath(os.path.join(dirpath, f), root).replace(os.sep, "/")


def check_table(layers):
    problems = []
    table = layers.table
    for name, (uses, public) in table.items():
        for u in uses:
            if u not in table:
                problems.append(f"subsystem {name} uses {u}, which has no row")
        folder = os.path.join(layers.root, "src", "module", name)
        if public != ["ALL"]:
            for h in public:
                if not os.path.isfile(os.path.join(folder, h)):
                    problems.append(f"subsystem {name}: public header {h} does not exist")
    # The USES edges must not form a cycle.
    state = {}

    def visit(n, path):
        state[n] = "open"
        for u in table.get(n, ([], []))[0]:
            if state.get(u) == "open":
                problems.append("subsystems use each other in a cycle: " + " -> ".join(path + [u]))
            elif u in table and u not in state:
                visit(u, path + [u])
        state[n] = "done"

    for n in table:
        if n not in state:
            visit(n, [n])
    return problems


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    layers = Layers(root)
    problems = check_table(layers)
    for source in sources(root):
        layer = layers.layer(source)
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = layers.resolve(source, m.group(1))
            if target is None:
                continue
            if layer == "tests":
                why = layers.test_refusal(source, target)
            else:
                why = layers.refusal(layer, target)
                if why is None and layers.is_public(source) and layers.layer(target) == layer:
                    if not layers.is_public(target):
                        why = "a public header may include only public headers of its subsystem"
            if why:
                problems.append(f"{source}:{number}: #include \"{m.group(1)}\": {why}")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) across a forbidden edge; see ARCHITECTURE.md")
        return 1
    print("layers: every include keeps to its layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
