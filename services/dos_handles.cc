// The handle table: a small map, as a run holds a file or two open at once.
#include "services/dos_handles.h"

#include <map>

namespace pc {
namespace {

constexpr uint16_t kFirstFileHandle = 5;
std::map<uint16_t, DosHandle> handles;

}  // namespace

uint16_t AddDosHandle(HostFile file) {
  uint16_t handle = kFirstFileHandle;
  while (handles.contains(handle)) ++handle;
  handles[handle] = DosHandle{file};
  return handle;
}

DosHandle* FindDosHandle(uint16_t handle) {
  auto it = handles.find(handle);
  return it == handles.end() ? nullptr : &it->second;
}

void RemoveDosHandle(uint16_t handle) { handles.erase(handle); }

void ForgetDosHandles() { handles.clear(); }

}  // namespace pc
