#!/usr/bin/env python3
"""Reads a CSV file with Python's csv module and prints its cells, one row a line, each cell as the
hexadecimal of its UTF-8 bytes ("-" for an empty cell), cells separated by one blank.

usage: csvcells.py FILE SEPARATOR
"""
import csv
import sys

with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    for row in csv.reader(f, delimiter=sys.argv[2], strict=True):
        print(" ".join(cell.encode("utf-8").hex() or "-" for cell in row))
