#!/usr/bin/python3
"""Cuts a face of Liberation Sans to the characters the window shows and renames it "Quorvane
Sans": the font's licence (SIL Open Font License 1.1) reserves the name Liberation for the
original, and a subset is a modified version. Writes WOFF.
Usage: subset_font.py IN.ttf OUT.woff"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = 'Quorvane Sans'


def main():
    source, target = sys.argv[1:3]
    font = TTFont(source, recalcTimestamp=False)  # the same bytes at every build
    options = subset.Options()
    options.flavor = 'woff'
    options.name_IDs = ['*']
    options.drop_tables += ['FFTM']
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=list(range(0x20, 0x7F)) + [0xB2])
    subsetter.subset(font)
    style = font['name'].getDebugName(2) or 'Regular'
    for record in font['name'].names:
        if record.nameID in (1, 16):
            record.string = FAMILY
        elif record.nameID == 4:
            record.string = f'{FAMILY} {style}'
        elif record.nameID == 6:
            record.string = f'{FAMILY.replace(" ", "")}-{style}'
        elif record.nameID == 3:
            record.string = f'{FAMILY} {style}: subset of Liberation Sans'
    font.flavor = 'woff'
    font.save(target)


main()
