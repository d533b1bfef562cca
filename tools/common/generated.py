"""Writing generated files into content/.

A generator builds every file it owns in memory ({path under content/: text or bytes}) and hands
them to `main`, which gives it the same command line as the others:

    python3 tools/<folder>/<tool>.py            # writes the files that changed
    python3 tools/<folder>/<tool>.py --check    # writes nothing; exits 1 if a file is out of date

Files are compared and written as bytes, so the output is the same on every platform (no newline
translation) and a run that changes nothing touches nothing.
"""

import argparse
import json
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"


def tool_name(script):
    """The generator's path from the repository root, as the files it writes name it."""
    return Path(script).resolve().relative_to(ROOT).as_posix()


def written_by(script):
    """The sentence that ends a generated document's comment."""
    return f"Written by {tool_name(script)}."


def json_text(doc):
    """The committed layout of a generated JSON document: one value a line, indented by one."""
    return json.dumps(doc, indent=1, separators=(",", ": ")) + "\n"


def shown(path):
    """A path as a message names it: from the repository root when it is inside."""
    try:
        return path.relative_to(ROOT)
    except ValueError:
        return path


def write_files(files, out, check, tool):
    """Writes each file of `files` under `out` whose bytes differ from the committed ones, or, with
    `check`, only lists them. Returns the exit status: 1 when a checked file is out of date."""
    stale = []
    for rel, data in sorted(files.items()):
        data = data.encode() if isinstance(data, str) else data
        target = out / rel
        if target.is_file() and target.read_bytes() == data:
            continue
        if check:
            stale.append(rel)
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)
        print("wrote", shown(target))
    if stale:
        print(f"out of date (run {tool}):", *stale, sep="\n  ")
        return 1
    return 0


def main(script, doc, files):
    """The command line of the generator `script` (its __file__), described by `doc`; `files`
    is called once and returns what the generator writes. Returns the exit status."""
    ap = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="only compare with the committed files")
    ap.add_argument("--out", type=Path, default=CONTENT, help="the content folder (default: content/)")
    args = ap.parse_args()
    return write_files(files(), args.out.resolve(), args.check, tool_name(script))
