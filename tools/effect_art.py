"""The texture of the demo's particle effects, drawn with the standard library only.

"spark": a white point of light with a soft halo and a faint four-pointed flare, straight (not
premultiplied) RGBA, so that the particles' vertex colours tint it and their alpha fades it.
"""

import math

SIZE = 64


def spark():
    """SIZE x SIZE RGBA bytes, top row first."""
    pixels = bytearray()
    centre = (SIZE - 1) / 2.0
    for y in range(SIZE):
        for x in range(SIZE):
            dx = (x - centre) / centre
            dy = (y - centre) / centre
            r = math.sqrt(dx * dx + dy * dy)
            halo = max(0.0, 1.0 - r) ** 2
            core = max(0.0, 1.0 - r * 4.0)
            flare = max(0.0, 1.0 - abs(dx) * 12.0) * max(0.0, 1.0 - abs(dy)) + \
                max(0.0, 1.0 - abs(dy) * 12.0) * max(0.0, 1.0 - abs(dx))
            alpha = min(1.0, halo * 0.8 + core + flare * 0.35)
            pixels += bytes((255, 255, 255, int(alpha * 255 + 0.5)))
    return pixels


def pictures():
    """File name below data/effects -> (width, height, RGBA bytes)."""
    return {"spark.png": (SIZE, SIZE, spark())}
