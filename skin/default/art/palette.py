# The default skin's colours, defined once. Every image is drawn from these.

KEY = "#041830"          # transparent in every skin image: holes only

INK0 = "#0E1116"         # header band, deepest
INK1 = "#121720"         # main window body
INK2 = "#161C25"         # page body
INK3 = "#1C2330"         # raised panels (tiles, buttons)
RAISED_HI = "#242D3D"    # hovered panel
SUNK = "#131821"         # pressed panel
LINE = "#2A3444"         # hairlines, quiet outlines
LINE2 = "#3A475C"        # button outlines
LINE_HI = "#52617A"      # hovered outlines

TEXT = "#E6EDF5"
TEXT_SOFT = "#C2CCD9"
DIM = "#8A97AB"
MUTE = "#4E596B"

ACCENT = "#00E6FF"       # the card-name label's cyan; active and toggled
ACCENT_HI = "#66F0FF"
ACCENT_LO = "#00B4CC"
ACCENT_DEEP = "#0A3E4C"  # accent tint on dark panels

WARM = "#FF8A3D"         # warnings and limits only

# Lighting previews in the mode icons and the colour wheel's hues.
RED = "#FF4D5E"
GREEN = "#3DDC84"
BLUE = "#3D7BFF"
