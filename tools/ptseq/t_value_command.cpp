/*
 * Registers tvalue with one nested subcommand per kind of the registry, turns the parsed options
 * into a t_value_job and prints the result. The constructor must run before the command line is
 * parsed, and read() after it, since the options are stored as text in the members and converted
 * only in read(). run() then needs nothing but the job: it builds the generator, asks the library
 * for t and writes the text in one piece.
 */
#include "tools/ptseq/t_value_command.hpp"

#include <fmt/format.h>

#include <climits>

#include "tools/ptseq/kind_help.hpp"
#include "tools/ptseq/numbers.hpp"
#include "tools/ptseq/output.hpp"
#include "transform/t_value.hpp"

namespace ptseq_tool {

t_value_command::t_value_command(CLI::App &parent) {
  const subcommand_help help = command_help("tvalue");
  app_ = parent.add_subcommand("tvalue", help.summary);
  app_->footer(help.examples);
  app_->require_subcommand(1);
  for (const ptseq::kind_info &kind : ptseq::kinds()) {
    // The options are bound to this element's address, so it must not move as later kinds are
    // added; a deque keeps its elements in place on emplace_back, where a vector could move them.
    generator_options &sub = kinds_.emplace_back();
    sub.kind = &kind;
    sub.app = app_->add_subcommand(kind.name, "the t-value of " + kind.name + " points");
    sub.app->footer(help.examples);
    // The kinds share dim_, m_ and projections_, which works because require_subcommand(1) lets
    // just one of them be parsed.
    sub.app->add_option("-d,--dim", dim_, "spatial dimension, e.g. -d 20 (default 2)")->type_name("D");
    sub.app->add_option("-m", m_, "the net of the first b^M points, b the base, e.g. -m 16")->type_name("M");
    sub.app
        ->add_option("--projections", projections_,
                     "2: the t of every two-dimensional projection, a D x D matrix (entry i,i the t of "
                     "coordinate i alone), e.g. --projections 2 (default: t of all D coordinates)")
        ->type_name("K");
    add_generator_options(sub);
  }
}

t_value_job t_value_command::read() const {
  t_value_job request;
  for (const generator_options &sub : kinds_) {
    if (!sub.app->parsed()) continue;
    request.sequence.kind = sub.kind->name;
    request.sequence.parameters = given_parameters(sub);
    // The dimension is that of -d if given, else the one implied by a list among the kind's
    // parameters, else 2.
    if (!dim_.empty())
      request.sequence.dim = static_cast<int>(parse_count(dim_, "-d", INT_MAX));
    else
      request.sequence.dim = dim_from_lists(sub, request.sequence.parameters).value_or(2);
  }
  if (m_.empty()) refuse("-m", "give -m M: the t-value is that of the net of the first b^M points");
  request.m = static_cast<int>(parse_count(m_, "-m", INT_MAX));
  if (!projections_.empty()) {
    // The text itself is compared, not a number, so "02" is refused as well.
    if (projections_ != "2")
      refuse("--projections",
             "2 (the two-dimensional projections) is the one projection size, got '" + projections_ + "'");
    request.pairs = true;
  }
  return request;
}

void run(const t_value_job &request) {
  std::string text;
  try {
    const ptseq::generator g = make_generator(request.sequence);
    if (!request.pairs) {
      text = fmt::format("{}\n", ptseq::t_value(g, request.m));
    } else {
      const std::vector<int> t = ptseq::t_value_pairs(g, request.m, g.dim());
      const std::size_t d = static_cast<std::size_t>(g.dim());
      // Entry i,j is at t[i * d + j]; for d = 2 the rows are t[0],t[1] and t[2],t[3], and the last
      // entry of a row takes the line end in place of a comma.
      for (std::size_t i = 0; i < d; i++)
        for (std::size_t j = 0; j < d; j++) text += fmt::format("{}{}", t[i * d + j], j + 1 < d ? ',' : '\n');
    }
  } catch (const ptseq::error &e) {
    // A refusal of m or of the kind is reported under the word the user typed.
    if (e.parameter() == "m") refuse("-m", one_line(e.what()));
    if (e.parameter() == "kind") refuse("tvalue", one_line(e.what()));
    throw usage_error(one_line(e.what()));
  }
  // Opened only once the text is complete, so a refusal by the library leaves nothing written.
  output out("-", "-o");
  out.write(text.data(), text.size());
  out.commit();
}

}  // namespace ptseq_tool
