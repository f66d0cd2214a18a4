"""Scales the logo to one square PNG icon: make_icon.py SOURCE SIZE TARGET."""
import sys

from PIL import Image

source, size, target = sys.argv[1], int(sys.argv[2]), sys.argv[3]
with Image.open(source) as image:
    image.convert("RGBA").resize((size, size), Image.LANCZOS).save(target, optimize=True)
