// Keeping include texts within a budget, the least recently used let go.
#include "scan/include_files_kept.h"

#include <utility>

// Looks texts up in a map by path while a list orders the paths by use; each map entry holds its
// path's place in that list, so both must change together.
std::shared_ptr<const pc::FileBytes> KeptTexts::Get(
    const std::string& path) {
  auto found = kept_.find(path);
  if (found == kept_.end()) return nullptr;
  // Splicing moves the node itself, so the stored iterator stays valid.
  uses_.splice(uses_.begin(), uses_, found->second.use);
  return found->second.text;
}

void KeptTexts::Keep(const std::string& path,
                     std::shared_ptr<const pc::FileBytes> text) {
  auto found = kept_.find(path);
  if (found != kept_.end()) {
    bytes_ -= found->second.text->size();
    uses_.erase(found->second.use);
    kept_.erase(found);
  }
  bytes_ += text->size();
  uses_.push_front(path);
  kept_.emplace(path, Kept{std::move(text), uses_.begin()});
  // With budget 100, adding 500 to 10 makes 510: the 10 goes, then one path is left and the loop
  // stops.
  while (bytes_ > budget_ && uses_.size() > 1) {
    auto last = kept_.find(uses_.back());
    bytes_ -= last->second.text->size();
    kept_.erase(last);
    uses_.pop_back();
  }
}
