"""Puts the stand-ins' folder (standins/ at the top of the tree) on the import path: the test servers share its
modules (peerlib, serverpage, proxybody, makerforms, relay). Imported before them."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "standins"))
