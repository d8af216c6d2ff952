/* The host functions of the gateway, in table order: the one list of them.
 * Entry number n (from 1) is the n-th line; F(name) stands for the gateway
 * function sci_ptseq_<name> with the host-visible name "_ptseq_<name>".
 * The gateway table, the Scilab 6 registration and the Scilab loader's list
 * (written by the build) are all made from this list; a new host function
 * is one more line here and its function. Keep one F(...) per line.
 * The first 34 are the process-wide generators' functions; the generator
 * objects' functions follow them, then the transforms' functions. */
#ifndef PTSEQ_GATEWAY_PTSEQGATEWAY_FUNCTIONS_H
#define PTSEQ_GATEWAY_PTSEQGATEWAY_FUNCTIONS_H

/* clang-format off */
#define PTSEQ_GATEWAY_FUNCTIONS(F) \
  F(startup)         /* Installs the library callbacks (library errors become host error 999). */ \
  F(shutdown)        /* Clears the started flag; the callbacks stay installed. */ \
  F(sobolfnext)      /* Sobol: seed, n, leap -> n x dim points. */ \
  F(sobolfstart)     /* Sobol: dim -> 0. */ \
  F(sobolfstop)      /* Sobol: stops the generator -> 0. */ \
  F(sobolfdimget)    /* Sobol: the dimension. */ \
  F(sobolfisstart)   /* Sobol: 1 when started, else 0. */ \
  F(haltonfnext)     /* Halton: index, n, leap -> n x dim points. */ \
  F(haltonfstart)    /* Halton: dim, base row, seed row -> 0 (every leap 1). */ \
  F(haltonfstop)     /* Halton: stops the generator -> 0. */ \
  F(haltonfdimget)   /* Halton: the dimension (-1 before the first start). */ \
  F(haltonfbaseget)  /* Halton: 1 x dim row of bases. */ \
  F(haltonfseedget)  /* Halton: 1 x dim row of seeds. */ \
  F(haltonfleapget)  /* Halton: 1 x dim row of leaps. */ \
  F(haltonfisstart)  /* Halton: 1 when started, else 0. */ \
  F(faurefbaseget)   /* Faure: the base. */ \
  F(faurefnext)      /* Faure: seed, n, leap -> n x dim points. */ \
  F(faurefstart)     /* Faure: dim [, base] -> dim. */ \
  F(faurefstop)      /* Faure: stops the generator -> 0. */ \
  F(faurefisstart)   /* Faure: 1 when started, else 0. */ \
  F(faurefdimget)    /* Faure: the dimension. */ \
  F(revhaltfnext)    /* Reverse Halton: index, n, leap -> n x dim points. */ \
  F(revhaltfstart)   /* Reverse Halton: dim, base row -> no value. */ \
  F(revhaltfstop)    /* Reverse Halton: stops the generator -> 0. */ \
  F(revhaltfbaseget) /* Reverse Halton: 1 x dim row of bases. */ \
  F(revhaltfdimget)  /* Reverse Halton: the dimension. */ \
  F(revhaltfisstart) /* Reverse Halton: 1 when started, else 0. */ \
  F(niedfnext)       /* Niederreiter: n, leap -> n x dim points, continuing from the last call. */ \
  F(niedfstart)      /* Niederreiter: dim, base, skip, arithmetic file, polynomial file, regenerate -> 0. */ \
  F(niedfstop)       /* Niederreiter: stops the generator -> 0. */ \
  F(niedfbaseget)    /* Niederreiter: the base. */ \
  F(niedfdimget)     /* Niederreiter: the dimension. */ \
  F(niedfskipget)    /* Niederreiter: the skip. */ \
  F(niedfisstart)    /* Niederreiter: 1 when started, else 0. */ \
  F(objnew)          /* Objects: kind, dim, parameter names, value texts -> generator. */ \
  F(objnext)         /* Objects: generator, n [, leap] -> the next n x dim points; the generator moves on. */ \
  F(objseek)         /* Objects: generator, index -> 0. */ \
  F(objfree)         /* Objects: generator -> 0; the generator is released. */ \
  F(objget)          /* Objects: generator, field name -> the field as a row (a text as its codes). */ \
  F(objlist)         /* Objects: -> one row [number, key, dim, index, memory] per live generator. */ \
  F(scale)           /* Transforms: x, lower row, upper row -> x scaled to the box, a point per row. */ \
  F(normal)          /* Transforms: x [, mean row, cov] -> normal variates, a point per row. */ \
  F(discrepancy)     /* Transforms: x, method -> the discrepancy of the points of x (its rows). */ \
  F(brownian)        /* Transforms: generator, n, times row, construction -> n x S Brownian paths; the generator moves on. */

/* The toolbox's own functions that run in the gateway, in table order:
 * T(name) stands for the gateway function sci_ptseq_<name> with the
 * host-visible name "ptseq_<name>"; they check their arguments and word
 * their errors as the toolbox's user-level functions do. Keep one T(...)
 * per line. */
#define PTSEQ_GATEWAY_TOOLBOX_FUNCTIONS(T) \
  T(next)            /* ptseq_next: generator, n [, leap] -> the next n x dim points; the generator moves on. */
/* clang-format on */

#endif
