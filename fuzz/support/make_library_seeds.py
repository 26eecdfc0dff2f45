#!/usr/bin/env python3
"""Writes the seeds of the libraries' fuzzer: python3 fuzz/support/make_library_seeds.py fuzz/corpus/libraries

Each is the least that the launcher reads of a 64-bit little-endian shared library for this machine: a file header,
one segment that maps the whole file, the dynamic entries with their names, and the note that marks ours. There are
no sections, which the loader does not read. The fuzzer also lays them out as the libraries that its input needs.
"""

import pathlib
import struct
import sys

EM_X86_64, EM_AARCH64 = 62, 183
PT_LOAD, PT_DYNAMIC, PT_NOTE = 1, 2, 4
DT_NULL, DT_NEEDED, DT_STRTAB, DT_STRSZ, DT_SONAME, DT_RPATH, DT_RUNPATH = 0, 1, 5, 10, 14, 15, 29
DT_FLAGS_1, DF_1_NODEFLIB = 0x6FFFFFFB, 0x800
HEADER, SEGMENT, ENTRY = 64, 56, 16
OWNER, IDENTITY = b"NVKeymappingHelper\0", b"0123456789abcdef0123456789abcdef"


def padded(data, alignment):
    return data + b"\0" * (-len(data) % alignment)


def library(soname, needed=(), run_path=None, r_path=None, flags=None, machine=EM_X86_64, identity=True):
    names = bytearray(b"\0")

    def name(text):
        names.extend(text.encode() + b"\0")
        return len(names) - len(text) - 1

    entries = [(DT_NEEDED, name(each)) for each in needed] + [(DT_SONAME, name(soname))]
    if run_path is not None:
        entries.append((DT_RUNPATH, name(run_path)))
    if r_path is not None:
        entries.append((DT_RPATH, name(r_path)))
    if flags is not None:
        entries.append((DT_FLAGS_1, flags))

    segments = 3 if identity else 2
    note_at = HEADER + segments * SEGMENT
    note = struct.pack("<3I", len(OWNER), len(padded(IDENTITY + b"\0", 4)), 1)
    note += padded(OWNER, 4) + padded(IDENTITY + b"\0", 4)
    dynamic_at = note_at + (len(note) if identity else 0)
    dynamic_at += -dynamic_at % 8
    dynamic_size = (len(entries) + 3) * ENTRY
    names_at = dynamic_at + dynamic_size
    entries += [(DT_STRTAB, names_at), (DT_STRSZ, len(names)), (DT_NULL, 0)]
    size = names_at + len(names)

    # The file is mapped at address 0, so that an address is the offset in the file.
    header = b"\x7fELF" + bytes([2, 1, 1]) + bytes(9)
    header += struct.pack("<HHIQQQIHHHHHH", 3, machine, 1, 0, HEADER, 0, 0, HEADER, SEGMENT, segments, 64, 0, 0)
    table = struct.pack("<IIQQQQQQ", PT_LOAD, 5, 0, 0, 0, size, size, 0x1000)
    table += struct.pack("<IIQQQQQQ", PT_DYNAMIC, 6, dynamic_at, dynamic_at, dynamic_at, dynamic_size, dynamic_size, 8)
    if identity:
        table += struct.pack("<IIQQQQQQ", PT_NOTE, 4, note_at, note_at, note_at, len(note), len(note), 4)
    image = header + table + (note if identity else b"")
    image = padded(image, 8) + b"".join(struct.pack("<qQ", tag, value) for tag, value in entries) + names
    assert len(image) == size
    return image


def main(folder):
    folder = pathlib.Path(folder)
    plain = library("libplain.so")
    seeds = {
        "libplain.so": plain,
        "libbeside.so": library("libbeside.so", ["libplain.so"], identity=False),
        "libchain.so": library("libchain.so", ["libbeside.so", "libplain.so"], r_path="$ORIGIN/../lib:$ORIGIN",
                               flags=DF_1_NODEFLIB),
        "libother.so": library("libother.so", machine=EM_AARCH64),
        "libbroken.so": plain[: HEADER + SEGMENT + 8],
        "libours.so": library("libours.so", ["libplain.so", "libbeside.so", "libchain.so", "${ORIGIN}/libbeside.so"],
                              run_path="$ORIGIN:$ORIGIN/../lib"),
    }
    for name, image in seeds.items():
        (folder / name).write_bytes(image)


if __name__ == "__main__":
    main(sys.argv[1])
