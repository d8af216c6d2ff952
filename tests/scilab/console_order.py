#!/usr/bin/python3
"""On a terminal, the library's error banner comes before the error it heads.

Usage: console_order.py SCILAB_CLI LOADER

Runs scilab-cli on a pseudo-terminal (where the console is line-buffered),
makes the library report an error through the gateway, and checks that the
banner "Ptseq Module Error !" is shown before the error text."""
import os
import pty
import sys

scilab, loader = sys.argv[1], sys.argv[2]
quoted = loader.replace('"', '""').replace("'", "''")
command = 'exec("%s", -1); _ptseq_haltonfstop()' % quoted
pid, fd = pty.fork()
if pid == 0:
    os.environ["LC_ALL"] = "C"
    os.execv(scilab, [scilab, "-nb", "-quit", "-e", command])
chunks = []
while True:
    try:
        data = os.read(fd, 4096)
    except OSError:
        break
    if not data:
        break
    chunks.append(data)
os.waitpid(pid, 0)
out = b"".join(chunks).decode("utf-8", "replace")
banner = out.find("Ptseq Module Error !")
error = out.find("Ptseq: Error at the library level:")
print(out)
if banner < 0 or error < 0:
    sys.exit("banner or error text missing")
if banner > error:
    sys.exit("the banner came after the error text")
print("banner before the error text")
