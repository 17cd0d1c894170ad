#!/usr/bin/env python3
"""Writes the licence texts that the acknowledgements show into app/resources/licences.

Each linked library's text is its Debian copyright file as the Debian 12 package ships it; the GNU
licences those files point to are copied once each from /usr/share/common-licenses. SQLiteCpp's
text is its MIT licence with the copyright lines of its "Files: *" paragraph.

How the committed files were made (Debian 12):
    python3 tools/make-licences.py app/resources/licences
"""
import pathlib
import shutil
import sys

DOC = pathlib.Path("/usr/share/doc")
COMMON = pathlib.Path("/usr/share/common-licenses")

# Resource name -> the package whose copyright file it is.
COPYRIGHT_FILES = {
    "Qt-LICENSE": "libqt6core6",
    "SQLite-LICENSE": "libsqlite3-0",
    "ICU-LICENSE": "libicu72",
    "exiv2-LICENSE": "libexiv2-27",
    "FFmpeg-LICENSE": "libavformat59",
    "libheif-LICENSE": "libheif1",
    "libplist-LICENSE": "libplist3",
    "xxHash-LICENSE": "libxxhash0",
    "nlohmann-json-LICENSE": "nlohmann-json3-dev",
    "libseccomp-LICENSE": "libseccomp2",
    "expat-LICENSE": "libexpat1",
    "zlib-LICENSE": "zlib1g",
}
GNU_LICENCES = ["GPL-2", "GPL-3", "LGPL-2.1", "LGPL-3"]


def paragraphs(copyright_text):
    """The paragraphs of a machine-readable copyright file, as lists of lines."""
    return [block.splitlines() for block in copyright_text.split("\n\n") if block.strip()]


def field(paragraph, name):
    """A field's first line and its continuation lines, the leading space and " ." undone."""
    for index, line in enumerate(paragraph):
        if line.startswith(name + ":"):
            lines = [line[len(name) + 1:].strip()]
            for continuation in paragraph[index + 1:]:
                if not continuation.startswith(" "):
                    break
                text = continuation[1:]
                lines.append("" if text.strip() == "." else text)
            return lines
    return None


def sqlitecpp_licence():
    blocks = paragraphs((DOC / "libsqlitecpp-dev" / "copyright").read_text(encoding="utf-8"))
    main = next(block for block in blocks if field(block, "Files") == ["*"])
    holders = [line.strip() for line in field(main, "Copyright") if line.strip()]
    expat = next(block for block in blocks if field(block, "License") and field(block, "Files") is None
                 and field(block, "License")[0] == "Expat")
    text = field(expat, "License")[1:]
    return "\n".join(["The MIT License (MIT)", ""] + ["Copyright (c) " + holder for holder in holders] + [""]
                     + text) + "\n"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-licences.py OUTPUT_FOLDER")
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, package in COPYRIGHT_FILES.items():
        shutil.copyfile(DOC / package / "copyright", out / (name + ".txt"))
    for name in GNU_LICENCES:
        shutil.copyfile(COMMON / name, out / (name + ".txt"))
    (out / "SQLiteCpp-LICENSE.txt").write_text(sqlitecpp_licence(), encoding="utf-8")


if __name__ == "__main__":
    main()
