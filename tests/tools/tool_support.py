"""What the tool's process tests share: the executable and one run of it."""

import os
import subprocess

TOOL = os.environ.get("PTSEQ_TOOL", "ptseq")


def run(*args, env=None, timeout=300, **kw):
    """(status, stdout bytes, stderr text) of one run of the tool."""
    full_env = dict(os.environ, **(env or {}))
    p = subprocess.run([TOOL, *map(str, args)], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       stdin=subprocess.DEVNULL, timeout=timeout, env=full_env, **kw)
    return p.returncode, p.stdout, p.stderr.decode()


def processors():
    return len(os.sched_getaffinity(0))
