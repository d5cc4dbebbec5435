# A small writer of legacy .xls files, for tests and fuzz seeds that make such files at run
# time: the records of a workbook stream and the compound file that holds it.
import struct, sys, math

END, FREE, FATSECT, DIFSECT = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFC

def rec(t, data=b""):
    return struct.pack("<HH", t, len(data)) + data

def bof(dt, version=0x0600):
    return rec(0x0809, struct.pack("<HHHHII", version, dt, 0x0DBB, 0x07CC, 0, 6))

EOF = rec(0x000A)

def xf(fmt):
    return rec(0x00E0, struct.pack("<HHH", 0, fmt, 0x0001) + b"\x20" + b"\x00" * 13)

def ustr(s, wide=True, length=2):  # a string of the 97-2003 form
    head = struct.pack("<H" if length == 2 else "<B", len(s))
    return head + (b"\x01" + s.encode("utf-16-le") if wide else b"\x00" + s.encode("latin-1"))

def fmt(ident, code):
    return rec(0x041E, struct.pack("<H", ident) + ustr(code))

def number(r, c, v, x=0):
    return rec(0x0203, struct.pack("<HHHd", r, c, x, v))

def labelsst(r, c, index, x=0):
    return rec(0x00FD, struct.pack("<HHHI", r, c, x, index))

def label(r, c, s, x=0):
    return rec(0x0204, struct.pack("<HHH", r, c, x) + ustr(s))

def rk(r, c, value, x=0):
    return rec(0x027E, struct.pack("<HHHI", r, c, x, value))

def mulrk(r, c, values, x=0):
    body = struct.pack("<HH", r, c) + b"".join(struct.pack("<HI", x, v) for v in values)
    return rec(0x00BD, body + struct.pack("<H", c + len(values) - 1))

def boolerr(r, c, value, error=False, x=0):
    return rec(0x0205, struct.pack("<HHHBB", r, c, x, value, 1 if error else 0))

# A formula record: `result` is a number, or ("str"|"bool"|"err"|"empty", value); the
# tokens are a reference to A1 times 2, which the reader never looks at.
def formula(r, c, result, x=0):
    tokens = b"\x44\x00\x00\x00\xC0" + b"\x1E\x02\x00" + b"\x05"
    if isinstance(result, tuple):
        kind, v = result
        code = {"str": 0, "bool": 1, "err": 2, "empty": 3}[kind]
        value = struct.pack("<BBBBHH", code, 0, int(v) if kind in ("bool", "err") else 0, 0, 0, 0xFFFF)
    else:
        value = struct.pack("<d", result)
    return rec(0x0006, struct.pack("<HHH", r, c, x) + value + struct.pack("<HIH", 0, 0, len(tokens)) + tokens)

def string_result(s):
    return rec(0x0207, ustr(s))

# A chart object as a sheet embeds it: the drawing object, then the chart's own records in a
# nested sub-stream, with a number of its data cache that lies on a real cell's place.
def embedded_chart(r, c):
    chart = bof(0x0020) + rec(0x1001, struct.pack("<H", 0)) + rec(0x1002, b"\x00" * 16)
    chart += rec(0x1033) + rec(0x1003, struct.pack("<HHHHHH", 1, 1, 3, 3, 1, 0)) + rec(0x1034)
    chart += number(r, c, 999.0) + EOF
    obj = rec(0x005D, struct.pack("<HHH", 0x15, 0x12, 5) + b"\x00" * 16)
    return obj + chart

# The SST record, with its strings split over CONTINUE records of at most `limit` bytes; a cut
# inside a string's characters repeats its width flag at the start of the next record.
def sst(strings, limit=8224):
    recs, cur = [], struct.pack("<II", len(strings), len(strings))
    for s in strings:
        wide = any(ord(ch) > 0xFF for ch in s)
        head = struct.pack("<HB", len(s), 1 if wide else 0)
        if len(cur) + len(head) + (2 if wide else 1) > limit:
            recs.append(cur); cur = b""
        cur += head
        chars = s.encode("utf-16-le" if wide else "latin-1")
        width = 2 if wide else 1
        while chars:
            room = (limit - len(cur)) // width * width
            if room <= 0:
                recs.append(cur); cur = bytes([1 if wide else 0]); continue
            cur += chars[:room]; chars = chars[room:]
    recs.append(cur)
    return rec(0x00FC, recs[0]) + b"".join(rec(0x003C, r) for r in recs[1:])

# A workbook stream: global records, then each sheet (name, kind, records) with its offset in
# the sheet list. Kinds: 0 worksheet, 2 chart sheet.
def workbook_stream(sheets, strings=(), globals_extra=b"", xfs=(0,), version=0x0600, codepage=1200,
                    sst_limit=8224):
    def sheet_name(s):
        if version == 0x0600:
            return ustr(s, length=1)
        return struct.pack("<B", len(s.encode("cp932"))) + s.encode("cp932")
    def globals_stream(offsets):
        g = bof(0x0005, version) + rec(0x0042, struct.pack("<H", codepage)) + globals_extra
        g += b"".join(xf(f) for f in xfs)
        for (name, kind, _), off in zip(sheets, offsets):
            g += rec(0x0085, struct.pack("<IBB", off, 0, kind) + sheet_name(name))
        if strings:
            g += sst(list(strings), sst_limit)
        return g + EOF
    bodies = [bof(0x0020 if kind == 2 else 0x0010, version) + body + EOF for _, kind, body in sheets]
    offsets, at = [], len(globals_stream([0] * len(sheets)))
    for b in bodies:
        offsets.append(at); at += len(b)
    return globals_stream(offsets) + b"".join(bodies)

# A compound file holding the given streams (name -> bytes) under its root; streams under
# 4096 bytes go to the small-stream area. Sectors of 512 bytes (version 3) or 4096 (version 4).
def compound_file(streams, shift=9):
    S = 1 << shift
    sectors, fat = [], {}
    def place(data):
        if not data:
            return END
        k = (len(data) + S - 1) // S
        start = len(sectors)
        for i in range(k):
            sectors.append(data[i * S:(i + 1) * S].ljust(S, b"\x00"))
            fat[start + i] = start + i + 1 if i < k - 1 else END
        return start
    mini, minifat, entries = b"", [], []
    for name, data in streams.items():
        if len(data) < 4096:
            k = (len(data) + 63) // 64
            start = len(mini) // 64 if data else END
            minifat += [start + i + 1 if i < k - 1 else END for i in range(k)]
            mini += data.ljust(k * 64, b"\x00")
            entries.append((name, start, len(data)))
        else:
            entries.append((name, place(data), len(data)))
    mini_start = place(mini)
    minifat_bytes = b"".join(struct.pack("<I", v) for v in minifat)
    minifat_start = place(minifat_bytes)
    def direntry(name, kind, right, child, start, size):
        n = (name + "\x00").encode("utf-16-le")
        return n.ljust(64, b"\x00") + struct.pack("<HBBIII16sIQQIQ", len(n), kind, 1, FREE, right, child,
                                                  b"\x00" * 16, 0, 0, 0, start, size)
    d = direntry("Root Entry", 5, FREE, 1 if entries else FREE, mini_start, len(mini))
    for i, (name, start, size) in enumerate(entries):
        d += direntry(name, 2, i + 2 if i + 1 < len(entries) else FREE, FREE, start, size)
    d = d.ljust((len(d) + S - 1) // S * S, b"\x00")
    dir_start = place(d)
    per = S // 4
    nfat = ndifat = 0
    while True:
        need = (len(sectors) + nfat + ndifat + per - 1) // per
        nd = max(0, (need - 109 + per - 2) // (per - 1))
        if need == nfat and nd == ndifat:
            break
        nfat, ndifat = need, nd
    fat_ids = list(range(len(sectors), len(sectors) + nfat))
    difat_ids = list(range(len(sectors) + nfat, len(sectors) + nfat + ndifat))
    for i in fat_ids: fat[i] = FATSECT
    for i in difat_ids: fat[i] = DIFSECT
    table = [fat.get(i, FREE) for i in range(nfat * per)]
    for i in range(nfat):
        sectors.append(b"".join(struct.pack("<I", v) for v in table[i * per:(i + 1) * per]))
    rest = fat_ids[109:]
    for j in range(ndifat):
        chunk = rest[j * (per - 1):(j + 1) * (per - 1)]
        chunk += [FREE] * (per - 1 - len(chunk))
        nxt = difat_ids[j + 1] if j + 1 < ndifat else END
        sectors.append(b"".join(struct.pack("<I", v) for v in chunk + [nxt]))
    head_difat = (fat_ids[:109] + [FREE] * 109)[:109]
    header = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\x00" * 16 + struct.pack(
        "<HHHHH6sIIIIIIIII", 0x3E, 3 if shift == 9 else 4, 0xFFFE, shift, 6, b"\x00" * 6,
        0 if shift == 9 else len(d) // S, nfat, dir_start, 0, 4096,
        minifat_start, (len(minifat_bytes) + S - 1) // S, difat_ids[0] if difat_ids else END, ndifat)
    header += b"".join(struct.pack("<I", v) for v in head_difat)
    return header.ljust(S, b"\x00") + b"".join(sectors)

if __name__ == "__main__":
    # A quick look: writes a small workbook to the path given.
    stream = workbook_stream([("Sheet1", 0, number(0, 0, 1.5) + labelsst(0, 1, 0))], ["text"])
    open(sys.argv[1], "wb").write(compound_file({"Workbook": stream}))
