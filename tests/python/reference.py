"""The library's exported C functions through ctypes: the process-wide modules
(the reference the Python objects must match) and the C handles of the
objects. Errors of the modules are caught by an installed error function and
raised as ModuleError with the module's text."""

from __future__ import annotations

import ctypes
import os

import numpy as np

TEXT_FUNCTION = ctypes.CFUNCTYPE(None, ctypes.c_char_p)
ROWS = 0
ERR_LEN = 1024


class ModuleError(Exception):
    """The text a process-wide function reported."""


class Library:
    def __init__(self, path: str):
        self.lib = ctypes.CDLL(path)
        self.errors: list[str] = []
        # Kept on the object: the library holds only the function pointers.
        self._on_error = TEXT_FUNCTION(lambda text: self.errors.append(text.decode()))
        self._on_message = TEXT_FUNCTION(lambda text: None)
        self.lib.ptseq_errorsetfunction(self._on_error)
        self.lib.ptseq_msgsetfunction(self._on_message)

    def _call(self, name, *args):
        getattr(self.lib, name)(*args)
        if self.errors:
            text = "".join(self.errors)
            self.errors.clear()
            raise ModuleError(text)

    def _run(self, start, stop, draw):
        """start(); draw(); stop(): the stop runs even after a failed start
        or draw (a failed start leaves the module started)."""
        try:
            start()
            return draw()
        finally:
            self.errors.clear()
            stop()
            self.errors.clear()

    @staticmethod
    def _ints(values):
        return (ctypes.c_int * len(values))(*values)

    @staticmethod
    def _columns(n, d):
        return np.zeros(n * d, dtype=np.float64)

    @staticmethod
    def _pointer(array):
        return array.ctypes.data_as(ctypes.POINTER(ctypes.c_double))

    # The process-wide modules. Each returns the (n, d) points that the bulk
    # column function gives, and raises ModuleError with the first report.

    def sobol(self, d, seed, n, leap=0):
        out = self._columns(n, d)
        s = ctypes.c_int(seed)

        def draw():
            self._call("i4_sobol_columns", ctypes.byref(s), n, leap, self._pointer(out))
            return out.reshape(d, n).T

        return self._run(lambda: self._call("i4_sobol_start", d), lambda: self.lib.i4_sobol_stop(), draw)

    def halton(self, d, bases, seeds, leaps, index, n, leap=0):
        out = self._columns(n, d)
        bases = bases if bases is not None else [0] * d
        seeds = seeds if seeds is not None else [0] * d
        leaps = leaps if leaps is not None else [1] * d

        def draw():
            self._call("halton_columns", index, n, leap, self._pointer(out))
            return out.reshape(d, n).T

        return self._run(
            lambda: self._call("halton_start", d, self._ints(bases), self._ints(seeds), self._ints(leaps)),
            lambda: self.lib.halton_stop(),
            draw,
        )

    def reverse_halton(self, d, bases, index, n, leap=0):
        out = self._columns(n, d)

        def draw():
            self._call("reversehalton_columns", index, n, leap, self._pointer(out))
            return out.reshape(d, n).T

        return self._run(
            lambda: self._call("reversehalton_start", d, self._ints(bases)),
            lambda: self.lib.reversehalton_stop(),
            draw,
        )

    def faure(self, d, base, seed, n, leap=0):
        out = self._columns(n, d)
        s = ctypes.c_int(seed)

        def draw():
            self._call("faure_columns", ctypes.byref(s), n, leap, self._pointer(out))
            return out.reshape(d, n).T

        return self._run(lambda: self._call("faure_start", d, base), lambda: self.lib.faure_stop(), draw)

    def niederreiter(self, d, base, skip, n, leap, directory):
        out = self._columns(n, d)
        arithmetic = os.path.join(directory, "gfarit.txt").encode()
        polynomials = os.path.join(directory, "gfplys.txt").encode()
        self.lib.niederreiter_start.argtypes = [
            ctypes.c_int,
            ctypes.c_int,
            ctypes.c_int,
            ctypes.c_char_p,
            ctypes.c_char_p,
            ctypes.c_bool,
        ]

        def draw():
            self._call("niederreiter_columns", n, leap, self._pointer(out))
            return out.reshape(d, n).T

        return self._run(
            lambda: self._call("niederreiter_start", d, base, skip, arithmetic, polynomials, True),
            lambda: self.lib.niederreiter_stop(),
            draw,
        )

    # The C handles of the objects, scrambled by seed: n points in rows from
    # index 0.

    def handle_points(self, kind, new_args, seed, n, d):
        lib = self.lib
        err = ctypes.create_string_buffer(ERR_LEN)
        handle = ctypes.c_void_p()
        u64 = ctypes.c_uint64
        new = getattr(lib, f"ptseq_{kind}_new")
        status = new(ctypes.byref(handle), *new_args, err, ctypes.c_size_t(ERR_LEN))
        if status != 0:
            raise ModuleError(err.value.decode())
        try:
            if seed is not None:
                status = getattr(lib, f"ptseq_{kind}_scramble")(handle, u64(seed), err, ctypes.c_size_t(ERR_LEN))
                if status != 0:
                    raise ModuleError(err.value.decode())
            out = np.zeros((n, d), dtype=np.float64)
            status = getattr(lib, f"ptseq_{kind}_next")(
                handle, u64(n), u64(0), ROWS, self._pointer(out), err, ctypes.c_size_t(ERR_LEN)
            )
            if status != 0:
                raise ModuleError(err.value.decode())
            return out
        finally:
            getattr(lib, f"ptseq_{kind}_free")(handle)
