# Type hints of the extension module: the generator classes.
from typing import Any, Dict, Optional, Sequence, Tuple, TypeVar, Union

import numpy as np
import numpy.typing as npt

_G = TypeVar("_G", bound="_Generator")

class _Generator:
    """What every generator class offers."""

    @property
    def d(self) -> int: ...
    @property
    def index(self) -> int: ...
    @index.setter
    def index(self, index: int) -> None: ...
    @property
    def scrambled(self) -> bool: ...
    @property
    def seed(self) -> Optional[int]: ...
    def random(self, n: int = 1, *, leap: int = 0) -> npt.NDArray[np.float64]: ...
    def fast_forward(self: _G, k: int) -> _G: ...
    def reset(self: _G) -> _G: ...
    def _kwargs(self) -> Dict[str, Any]: ...

class Sobol(_Generator):
    def __init__(
        self,
        d: int,
        table: Union[str, int] = "2003",
        *,
        bits: int = 30,
        scramble: bool = False,
        seed: Optional[int] = None,
    ) -> None: ...
    @property
    def table(self) -> str: ...
    @property
    def bits(self) -> int: ...
    @property
    def index_max(self) -> int: ...

class Halton(_Generator):
    def __init__(
        self,
        d: int,
        bases: Optional[Sequence[int]] = None,
        seeds: Optional[Sequence[int]] = None,
        leaps: Optional[Sequence[int]] = None,
        *,
        scramble: bool = False,
        seed: Optional[int] = None,
    ) -> None: ...
    @property
    def bases(self) -> Tuple[int, ...]: ...
    @property
    def seeds(self) -> Tuple[int, ...]: ...
    @property
    def leaps(self) -> Tuple[int, ...]: ...

class ReverseHalton(_Generator):
    def __init__(
        self, d: int, bases: Optional[Sequence[int]] = None, *, scramble: bool = False, seed: Optional[int] = None
    ) -> None: ...
    @property
    def bases(self) -> Tuple[int, ...]: ...

class Faure(_Generator):
    def __init__(
        self, d: int, base: Optional[int] = None, *, scramble: bool = False, seed: Optional[int] = None
    ) -> None: ...
    @property
    def base(self) -> int: ...

class Niederreiter(_Generator):
    def __init__(
        self, d: int, base: int = 2, skip: int = 0, *, scramble: bool = False, seed: Optional[int] = None
    ) -> None: ...
    @property
    def base(self) -> int: ...
    @property
    def skip(self) -> int: ...
    @property
    def digit_count(self) -> int: ...
    @property
    def index_max(self) -> int: ...
