// The kit's handle table.
//
// Every resource of the kit (picture, font, sound, model, light, shader,
// memory file, socket, text input, mask) is an int handle taken from one
// process-wide counter. A value is never handed out twice in a run, 0 and -1
// are never valid, and the first value is 0x10000 so that a small integer
// used by mistake is caught. Each entry keeps its type, so `DeleteHandle`
// serves every kind and a handle of the wrong type is refused.
#pragma once

enum class HandleType : int {
  None = 0,
  Image,
  Font,
  Sound,
  Model,
  Light,
  VertexShader,
  PixelShader,
  File,
  Socket,
  TextInput,
  Mask,
  ModelTexture,  // a model's own texture picture; wholesale picture deletions skip it
  Count
};

using HandleDestroyFn = void (*)(void* object);

// Registers `object` under a new handle. `destroy` runs when the handle is
// deleted (by `DeleteHandle`, a delete operation of its kind or a wholesale
// deletion); it may be null. Returns the new handle.
int KitNewHandle(HandleType type, void* object, HandleDestroyFn destroy);

// The object behind `handle` when it is live and of `type`, else null.
void* KitLookupHandle(int handle, HandleType type);

template <class T>
T* KitLookup(int handle, HandleType type) {
  return static_cast<T*>(KitLookupHandle(handle, type));
}

// The type of a live handle, `HandleType::None` for anything else.
HandleType KitHandleType(int handle);

// Deletes a live handle of any type (runs its destroy function).
// Returns 0, or -1 when the handle is not live.
int KitReleaseHandle(int handle);

// Deletes a live handle only when it is of `type`. 0, or -1.
int KitReleaseHandleOfType(int handle, HandleType type);

// Deletes every live handle of `type`, oldest first.
void KitReleaseAllOfType(HandleType type);

// Number of live handles of `type` (for tests and leak checks).
int KitLiveHandleCount(HandleType type);

// The generic delete of the kit: any live handle of any kind. 0, or -1.
int DeleteHandle(int handle);
