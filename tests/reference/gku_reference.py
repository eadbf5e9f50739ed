#!/usr/bin/env python3
"""Independent reference for GKÚ's official chain ETRS89 <-> S-JTSK of
Slovakia: PROJ's cct runs the same EPSG operations (the Helmerts EPSG:8365 and
EPSG:8367 as coordinate frame rotations, the classic Krovak, the shift grid
EPSG:8364 by hgridshift and the quasigeoid DVRM05 by vgridshift) on GKÚ's two
grids in data/. Writes tests/core/data/gku_check_points.tsv.

The ellipsoidal height enters the geocentric step forward and passes the
Helmert unchanged (push/pop); backward, the Bessel height is moved until the
ETRS89 height after the Helmert is H + zeta at the resulting position, a few
rounds of cct.

    /usr/bin/python3 tests/reference/gku_reference.py
"""
import os
import random
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "data")
SHIFT = os.path.join(DATA, "sk_gku_JTSK03_to_JTSK.tif")
GEOID = os.path.join(DATA, "sk_gku_Slovakia_ETRS89h_to_Baltic1957.tif")
OUT = os.path.join(HERE, "..", "core", "data", "gku_check_points.tsv")

KROVAK = ("+proj=krovak +lat_0=49.5 +lon_0=24.8333333333333 +alpha=30.2881397527778 +k=0.9999 "
          "+x_0=0 +y_0=0 +ellps=bessel")
FORWARD = ("+proj=helmert +x=-485.014055 +y=-169.473618 +z=-483.842943 +rx=7.78625453 "
           "+ry=4.39770887 +rz=4.10248899 +s=0 +convention=coordinate_frame")
BACKWARD = ("+proj=helmert +x=485.021 +y=169.465 +z=483.839 +rx=-7.786342 +ry=-4.397554 "
            "+rz=-4.102655 +s=0 +convention=coordinate_frame")


def cct(pipeline, rows):
    text = "".join(" ".join(repr(v) for v in row) + " 0\n" for row in rows)
    out = subprocess.run(["cct", "-d", "12"] + ("+proj=pipeline " + pipeline).split(),
                         input=text, capture_output=True, text=True, check=True).stdout
    return [[float(v) for v in line.split()[:3]] for line in out.splitlines() if line.strip()]


def forward(points):
    """lat lon h -> (S-JTSK X Y, JTSK03 X Y, H)."""
    rows = [(lon, lat, h) for lat, lon, h in points]
    head = ("+step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=push +v_3 "
            "+step +proj=cart +ellps=GRS80 +step " + FORWARD +
            " +step +inv +proj=cart +ellps=bessel +step +proj=pop +v_3 ")
    jtsk = cct(head + "+step +proj=hgridshift +grids=" + SHIFT + " +step " + KROVAK, rows)
    jtsk03 = cct(head + "+step " + KROVAK, rows)
    heights = cct("+step +proj=unitconvert +xy_in=deg +xy_out=rad "
                  "+step +proj=vgridshift +multiplier=-1 +grids=" + GEOID, rows)
    return [(j[0], j[1], k[0], k[1], z[2]) for j, k, z in zip(jtsk, jtsk03, heights)]


def undulation(positions):
    rows = [(lon, lat, 0.0) for lat, lon in positions]
    return [z[2] for z in cct("+step +proj=unitconvert +xy_in=deg +xy_out=rad "
                              "+step +proj=vgridshift +multiplier=1 +grids=" + GEOID, rows)]


def backward(points):
    """S-JTSK X Y H -> lat lon h."""
    pipeline = ("+step +inv " + KROVAK + " +step +inv +proj=hgridshift +grids=" + SHIFT +
                " +step +proj=cart +ellps=bessel +step " + BACKWARD +
                " +step +inv +proj=cart +ellps=GRS80 +step +proj=unitconvert +xy_in=rad +xy_out=deg")
    bessel = [H for _, _, H in points]
    for _ in range(10):
        out = cct(pipeline, [(X, Y, b) for (X, Y, _), b in zip(points, bessel)])
        zeta = undulation([(o[1], o[0]) for o in out])
        miss = [H + z - o[2] for (_, _, H), z, o in zip(points, zeta, out)]
        bessel = [b + m for b, m in zip(bessel, miss)]
        if max(abs(m) for m in miss) < 1e-7:
            break
    return [(o[1], o[0], H + z) for o, (_, _, H), z in zip(out, points, zeta)]


NAMED = [
    ("Bratislava", 48.14382, 17.10997, 180.0),
    ("Košice", 48.72063, 21.25771, 250.0),
    ("Žilina", 49.22315, 18.73941, 380.0),
    ("Lomnický štít", 49.19528, 20.21333, 2674.0),
    ("Gerlachovský štít", 49.16389, 20.13389, 2695.0),
    ("Skalica, Slovak side of the border", 48.84533, 17.22815, 220.0),
    ("Turzovka, Slovak side of the border", 49.40480, 18.62370, 480.0),
]


def main():
    rng = random.Random(20270102)
    spread = [("spread %d" % i, rng.uniform(47.80, 49.55), rng.uniform(16.90, 22.50),
               round(rng.uniform(100.0, 2600.0), 3)) for i in range(40)]
    points = NAMED + spread
    fwd = forward([(lat, lon, h) for _, lat, lon, h in points])
    back = backward([(round(f[0], 3), round(f[1], 3), round(f[4], 3)) for f in fwd])
    with open(OUT, "w", encoding="utf-8") as f:
        f.write("# Reference fixture, not made by this program: PROJ's cct running EPSG:8365, the classic\n"
                "# Krovak, EPSG:8364 (hgridshift) and DVRM05 (vgridshift) on GKÚ's grids in data/, forward;\n"
                "# backward from the S-JTSK result rounded to 1 mm, EPSG:8367. Made by\n"
                "# tests/reference/gku_reference.py.\n"
                "# name\tETRS89 lat\tlon\th\tS-JTSK X\tY\tJTSK03 X\tY\tH (Bpv)"
                "\tback: S-JTSK X\tY\tH\tETRS89 lat\tlon\th\n")
        for (name, lat, lon, h), fw, bk in zip(points, fwd, back):
            X, Y = round(fw[0], 3), round(fw[1], 3)
            f.write("%s\t%.9f\t%.9f\t%.3f\t%.5f\t%.5f\t%.5f\t%.5f\t%.5f\t%.3f\t%.3f\t%.3f\t%.11f\t%.11f\t%.5f\n"
                    % (name, lat, lon, h, fw[0], fw[1], fw[2], fw[3], fw[4], X, Y, round(fw[4], 3),
                       bk[0], bk[1], bk[2]))


if __name__ == "__main__":
    main()
