/* ptseqgateway: the Scilab gateway of libptseq. The host calls the entry
 * with a function number in its common block; the entry runs the 34 host
 * functions below, numbered from 1 in the order declared here. */
#ifndef PTSEQ_GATEWAY_PTSEQGATEWAY_H
#define PTSEQ_GATEWAY_PTSEQGATEWAY_H

#if defined(_WIN32)
#define PTSEQ_GATEWAY_API __declspec(dllexport)
#else
#define PTSEQ_GATEWAY_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Number of host functions in the gateway table. */
#define PTSEQ_GATEWAY_SIZE 34

/* The host's entry: runs table entry com_.fin through sci_gateway; returns 0. */
PTSEQ_GATEWAY_API int ptseqgateway_(void);

/* Installs the library callbacks (library errors become host error 999). */
PTSEQ_GATEWAY_API int sci_ptseq_startup(char *fname, unsigned long fname_len);
/* Clears the started flag; the callbacks stay installed. */
PTSEQ_GATEWAY_API int sci_ptseq_shutdown(char *fname, unsigned long fname_len);

/* Sobol: seed, n, leap -> n x dim points. */
PTSEQ_GATEWAY_API int sci_ptseq_sobolfnext(char *fname, unsigned long fname_len);
/* Sobol: dim -> 0. */
PTSEQ_GATEWAY_API int sci_ptseq_sobolfstart(char *fname, unsigned long fname_len);
/* Sobol: stops the generator -> 0. */
PTSEQ_GATEWAY_API int sci_ptseq_sobolfstop(char *fname, unsigned long fname_len);
/* Sobol: the dimension. */
PTSEQ_GATEWAY_API int sci_ptseq_sobolfdimget(char *fname, unsigned long fname_len);
/* Sobol: 1 when started, else 0. */
PTSEQ_GATEWAY_API int sci_ptseq_sobolfisstart(char *fname, unsigned long fname_len);

/* Halton: index, n, leap -> n x dim points. */
PTSEQ_GATEWAY_API int sci_ptseq_haltonfnext(char *fname, unsigned long fname_len);
/* Halton: dim, base row, seed row -> 0 (every leap 1). */
PTSEQ_GATEWAY_API int sci_ptseq_haltonfstart(char *fname, unsigned long fname_len);
/* Halton: stops the generator -> 0. */
PTSEQ_GATEWAY_API int sci_ptseq_haltonfstop(char *fname, unsigned long fname_len);
/* Halton: the dimension (-1 before the first start). */
PTSEQ_GATEWAY_API int sci_ptseq_haltonfdimget(char *fname, unsigned long fname_len);
/* Halton: 1 x dim row of bases. */
PTSEQ_GATEWAY_API int sci_ptseq_haltonfbaseget(char *fname, unsigned long fname_len);
/* Halton: 1 x dim row of seeds. */
PTSEQ_GATEWAY_API int sci_ptseq_haltonfseedget(char *fname, unsigned long fname_len);
/* Halton: 1 x dim row of leaps. */
PTSEQ_GATEWAY_API int sci_ptseq_haltonfleapget(char *fname, unsigned long fname_len);
/* Halton: 1 when started, else 0. */
PTSEQ_GATEWAY_API int sci_ptseq_haltonfisstart(char *fname, unsigned long fname_len);

/* Faure: the base. */
PTSEQ_GATEWAY_API int sci_ptseq_faurefbaseget(char *fname, unsigned long fname_len);
/* Faure: seed, n, leap -> n x dim points. */
PTSEQ_GATEWAY_API int sci_ptseq_faurefnext(char *fname, unsigned long fname_len);
/* Faure: dim [, base] -> dim. */
PTSEQ_GATEWAY_API int sci_ptseq_faurefstart(char *fname, unsigned long fname_len);
/* Faure: stops the generator -> 0. */
PTSEQ_GATEWAY_API int sci_ptseq_faurefstop(char *fname, unsigned long fname_len);
/* Faure: 1 when started, else 0. */
PTSEQ_GATEWAY_API int sci_ptseq_faurefisstart(char *fname, unsigned long fname_len);
/* Faure: the dimension. */
PTSEQ_GATEWAY_API int sci_ptseq_faurefdimget(char *fname, unsigned long fname_len);

/* Reverse Halton: index, n, leap -> n x dim points. */
PTSEQ_GATEWAY_API int sci_ptseq_revhaltfnext(char *fname, unsigned long fname_len);
/* Reverse Halton: dim, base row -> no value. */
PTSEQ_GATEWAY_API int sci_ptseq_revhaltfstart(char *fname, unsigned long fname_len);
/* Reverse Halton: stops the generator -> 0. */
PTSEQ_GATEWAY_API int sci_ptseq_revhaltfstop(char *fname, unsigned long fname_len);
/* Reverse Halton: 1 x dim row of bases. */
PTSEQ_GATEWAY_API int sci_ptseq_revhaltfbaseget(char *fname, unsigned long fname_len);
/* Reverse Halton: the dimension. */
PTSEQ_GATEWAY_API int sci_ptseq_revhaltfdimget(char *fname, unsigned long fname_len);
/* Reverse Halton: 1 when started, else 0. */
PTSEQ_GATEWAY_API int sci_ptseq_revhaltfisstart(char *fname, unsigned long fname_len);

/* Niederreiter: n, leap -> n x dim points, continuing from the last call. */
PTSEQ_GATEWAY_API int sci_ptseq_niedfnext(char *fname, unsigned long fname_len);
/* Niederreiter: dim, base, skip, arithmetic file, polynomial file, regenerate -> 0. */
PTSEQ_GATEWAY_API int sci_ptseq_niedfstart(char *fname, unsigned long fname_len);
/* Niederreiter: stops the generator -> 0. */
PTSEQ_GATEWAY_API int sci_ptseq_niedfstop(char *fname, unsigned long fname_len);
/* Niederreiter: the base. */
PTSEQ_GATEWAY_API int sci_ptseq_niedfbaseget(char *fname, unsigned long fname_len);
/* Niederreiter: the dimension. */
PTSEQ_GATEWAY_API int sci_ptseq_niedfdimget(char *fname, unsigned long fname_len);
/* Niederreiter: the skip. */
PTSEQ_GATEWAY_API int sci_ptseq_niedfskipget(char *fname, unsigned long fname_len);
/* Niederreiter: 1 when started, else 0. */
PTSEQ_GATEWAY_API int sci_ptseq_niedfisstart(char *fname, unsigned long fname_len);

#ifdef __cplusplus
}
#endif

#endif
