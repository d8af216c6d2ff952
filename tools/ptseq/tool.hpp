// The whole tool as a function: parse the command line, run the job and
// report, returning the exit status (0 done, 1 writing failed, 2 bad
// arguments, EXIT_CLOSED_PIPE) without ever ending the process, so that it also runs in
// process (the fuzz target of the whole command line).
#ifndef PTSEQ_TOOLS_TOOL_HPP
#define PTSEQ_TOOLS_TOOL_HPP

namespace ptseq_tool {

// What run_tool returns, with nothing printed, when the reader of a pipe it
// wrote to has gone: the status of a process ended by SIGPIPE, which main
// then raises, as every Unix tool ends.
constexpr int EXIT_CLOSED_PIPE = 128 + 13;

int run_tool(int argc, char **argv);

}  // namespace ptseq_tool

#endif
