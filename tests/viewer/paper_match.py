#!/usr/bin/env python3
"""paper_match.py SHOT.png REFERENCE.png: finds the reference page near the
top of the screenshot's preview area (at the left, or centred when it is
narrower than the view) and says how far the pixels differ.
Exit status 0 when they match within the tolerance, 1 otherwise."""
import subprocess
import sys


def read_ppm(path):
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:]


def main():
    sw, sh, shot = read_ppm(sys.argv[1])
    rw, rh, ref = read_ppm(sys.argv[2])
    # Points of the reference that carry drawing, for finding the paper.
    inked = [(x, y) for y in range(0, rh, 3) for x in range(0, rw, 3)
             if sum(ref[(y * rw + x) * 3:(y * rw + x) * 3 + 3]) < 600][:4000]
    if not inked:
        sys.exit("the reference page is blank")

    def cost(dx, dy, points):
        total = 0
        for x, y in points:
            sx, sy = x + dx, y + dy
            if sx >= sw or sy >= sh:
                total += 255
                continue
            s, r = (sy * sw + sx) * 3, (y * rw + x) * 3
            total += abs(shot[s] - ref[r]) + abs(shot[s + 1] - ref[r + 1]) + abs(shot[s + 2] - ref[r + 2])
        return total

    # A coarse search over a sample of the points, then the best few offsets
    # again with all of them: a waiting test takes the screenshot again and
    # again, so this must be quick.
    sample = inked[::max(1, len(inked) // 200)]
    # The paper's left edge: where a good run of pure white starts on a row
    # through the preview.
    row = shot[(sh // 2) * sw * 3:(sh // 2 + 1) * sw * 3]
    white = bytes([255]) * (40 * 3)
    left = next((x for x in range(0, sw - 40) if row[x * 3:x * 3 + 120] == white), 0)
    columns = sorted(set(range(0, 12)) | set(range(max(0, left - 4), left + 8)))
    candidates = sorted((cost(dx, dy, sample), dx, dy) for dy in range(0, 200) for dx in columns)[:8]
    _, dx, dy = min((cost(dx, dy, inked), dx, dy) for _, dx, dy in candidates)
    width, height = min(rw, sw - dx), min(rh, sh - dy)
    differing = 0
    for y in range(height):
        s = ((y + dy) * sw + dx) * 3
        r = y * rw * 3
        row_s, row_r = shot[s:s + width * 3], ref[r:r + width * 3]
        for i in range(0, width * 3, 3):
            if max(abs(row_s[i] - row_r[i]), abs(row_s[i + 1] - row_r[i + 1]), abs(row_s[i + 2] - row_r[i + 2])) > 40:
                differing += 1
    share = differing / float(width * height)
    print(f"paper at ({dx}, {dy}), {width}x{height} compared, {share:.4%} of pixels differ")
    sys.exit(0 if share < 0.005 else 1)


main()
