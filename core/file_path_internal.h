// Where a path that is to be written leads: its chain of symbolic links
// followed as open() follows them, under the kernel's rule for links in
// sticky world-writable directories (fs.protected_symlinks): such a link is
// followed only when it belongs to the caller or to the directory's owner,
// so a link another user planted in /tmp cannot send a write elsewhere.
// Used by every writer that replaces a file through a temporary file beside
// the link's final target (which must therefore resolve the chain itself).
#ifndef PTSEQ_CORE_FILE_PATH_INTERNAL_H
#define PTSEQ_CORE_FILE_PATH_INTERNAL_H

#include <string>

namespace ptseq {

struct link_chain {
  enum outcome {
    followed,   // path now names the chain's final target (which need not exist)
    refused,    // a link the rule does not follow; link names it
    loop,       // more than 40 links, as a loop of links ends
    unreadable  // a link that could not be read (errno set)
  } result = followed;
  std::string link;  // the refused link
  // The descriptor the chain ends at, when it names one of this process's
  // open descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N); else -1.
  int descriptor = -1;
};

// Follows the links path names, one after the other, replacing path by the
// last one's target.
link_chain follow_links(std::string &path);

// The sentence for a refused link.
std::string refused_link_text(const std::string &link);

}  // namespace ptseq

#endif
