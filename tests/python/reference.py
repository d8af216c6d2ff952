"""The library's exported C functions through ctypes: the process-wide modules
(the reference the Python objects must match) and the one C generator
handle. Errors of the modules are caught by an installed error function and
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

    # The one C handle over every kind, from the registry's kind and the
    # parameters in text: the door the Python classes stand on, called
    # without them.

    def generator_new(self, kind, d, parameters=None):
        """A new handle (the caller frees it), or HandleError with the code
        and text of the refusal."""
        parameters = dict(parameters or {})
        names = (ctypes.c_char_p * max(1, len(parameters)))(*[k.encode() for k in parameters])
        values = (ctypes.c_char_p * max(1, len(parameters)))(*[v.encode() for v in parameters.values()])
        err = ctypes.create_string_buffer(ERR_LEN)
        handle = ctypes.c_void_p()
        status = self.lib.ptseq_generator_new(
            ctypes.byref(handle), kind.encode(), d, names, values, ctypes.c_size_t(len(parameters)), err,
            ctypes.c_size_t(ERR_LEN),
        )
        if status != 0:
            raise HandleError(status, err.value.decode())
        return handle

    def generator_points(self, kind, d, parameters=None, seed=None, n=1, index=None, leap=0):
        """n points in rows from index (None: 0), scrambled by seed unless
        it is None; HandleError for any refusal."""
        lib = self.lib
        handle = self.generator_new(kind, d, parameters)
        err = ctypes.create_string_buffer(ERR_LEN)
        u64 = ctypes.c_uint64

        def check(status):
            if status != 0:
                raise HandleError(status, err.value.decode())

        try:
            if seed is not None:
                check(lib.ptseq_generator_scramble(handle, u64(seed), err, ctypes.c_size_t(ERR_LEN)))
            if index is not None:
                check(lib.ptseq_generator_seek(handle, u64(index), err, ctypes.c_size_t(ERR_LEN)))
            out = np.zeros((n, d), dtype=np.float64)
            check(lib.ptseq_generator_next(handle, u64(n), self._pointer(out), ROWS, u64(leap), err,
                                           ctypes.c_size_t(ERR_LEN)))
            return out
        finally:
            lib.ptseq_generator_free(handle)

    def generator_check(self, kind, d, parameters=None, n=1, index=0, leap=0):
        """HandleError when a draw of n points from index would be refused
        (nothing is drawn or allocated)."""
        handle = self.generator_new(kind, d, parameters)
        err = ctypes.create_string_buffer(ERR_LEN)
        u64 = ctypes.c_uint64
        try:
            for status in (
                self.lib.ptseq_generator_seek(handle, u64(index), err, ctypes.c_size_t(ERR_LEN)),
                self.lib.ptseq_generator_check(handle, u64(n), u64(leap), err, ctypes.c_size_t(ERR_LEN)),
            ):
                if status != 0:
                    raise HandleError(status, err.value.decode())
        finally:
            self.lib.ptseq_generator_free(handle)


# The C handles' statuses (core/object.h).
STATUS = {1: "bad_parameter", 2: "no_memory", 3: "out_of_range", 4: "file"}


class HandleError(ModuleError):
    """A refusal of a C handle: its status and its text."""

    def __init__(self, status, text):
        super().__init__(text)
        self.code = STATUS.get(status, status)
