// File replacement in memory for tests: the files by path, a replacement's bytes held
// apart until its commit, and a refusal injected per path at the start, at a write or at
// the commit.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "host/file_replacement.h"

namespace lotwright::testing {

class FakeFileReplacer : public host::FileReplacer {
 public:
  struct Refusals {
    host::ReplacementResult at_begin = {};
    host::ReplacementResult at_write = {};
    host::ReplacementResult at_commit = {};
  };

  std::map<std::string, std::string> files;              // the files in place, by path
  std::map<std::string, Refusals> refusals;              // by path
  std::map<std::string, host::FileIdentity> identities;  // of files in place, by path
  int replacements_alive = 0;                            // begun and neither committed nor given up

  host::StartedReplacement begin(const std::string& path) override {
    const Refusals refused = refusals[path];
    if (!refused.at_begin.succeeded()) return {nullptr, refused.at_begin};
    return {std::make_unique<Replacement>(*this, path, refused), {}};
  }

 private:
  class Replacement : public host::FileReplacement {
   public:
    Replacement(FakeFileReplacer& owner, std::string path, Refusals refused)
        : owner_(owner), path_(std::move(path)), refused_(std::move(refused)) {
      ++owner_.replacements_alive;
    }
    ~Replacement() override { end(); }

    std::optional<host::FileIdentity> replaced_file() const override {
      const auto found = owner_.identities.find(path_);
      if (found == owner_.identities.end() || !owner_.files.contains(path_)) return std::nullopt;
      return found->second;
    }
    host::ReplacementResult write(std::string_view bytes) override {
      if (ended_) return {host::HostError::other, "Bad file descriptor"};
      if (!refused_.at_write.succeeded()) return give_up(refused_.at_write);
      pending_.append(bytes);
      return {};
    }
    host::ReplacementResult commit() override {
      if (ended_) return {host::HostError::other, "Bad file descriptor"};
      if (!refused_.at_commit.succeeded()) return give_up(refused_.at_commit);
      owner_.files[path_] = pending_;
      end();
      return {};
    }

   private:
    host::ReplacementResult give_up(host::ReplacementResult refusal) {
      end();
      return refusal;
    }
    void end() {
      if (!ended_) --owner_.replacements_alive;
      ended_ = true;
    }

    FakeFileReplacer& owner_;
    std::string path_;
    Refusals refused_;
    std::string pending_;
    bool ended_ = false;
  };
};

}  // namespace lotwright::testing
