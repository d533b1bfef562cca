"""Pieces the content generators under tools/ share. A generator run as a script reaches them by
putting tools/ on its import path (see any tool that imports `common`)."""
