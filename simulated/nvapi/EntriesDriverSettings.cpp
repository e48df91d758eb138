// The driver settings database: contexts, loading, the base profile, getting,
// setting and deleting a setting, saving, and the end of a context.
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <iterator>

#include "simulated/nvapi/SimCore.h"
#include "simulated/nvapi/SimEntries.h"

namespace nvsim {

namespace {

// Builds a 4-byte numeric field at one member's offset within the machine's stored setting array.
// kDrsSettings and the element size are passed along with it.
Field StoredSetting(const char* name, size_t field) {
    return Field{name, FieldType::Number, offsetof(SimMachine, driverSettings) + offsetof(SimDriverSettings, stored) + field,
                 4, kDrsSettings, sizeof(SimDrsSetting)};
}

}  // namespace

// Only the saved store is exposed, never any context's working copy.
FieldList DriverSettingsFields() {
    static const Field fields[] = {
        StoredSetting("drs_present", offsetof(SimDrsSetting, present)),
        StoredSetting("drs_id", offsetof(SimDrsSetting, id)),
        StoredSetting("drs_type", offsetof(SimDrsSetting, type)),
        StoredSetting("drs_value", offsetof(SimDrsSetting, value)),
    };
    // The array is static, so the pointer in the returned list stays valid after the call.
    return FieldList{fields, std::size(fields)};
}

namespace {

constexpr uint32_t kCreateSession = 0x0694D52E;
constexpr uint32_t kLoadSettings = 0x375DBD6B;
constexpr uint32_t kGetBaseProfile = 0xDA8466A0;
constexpr uint32_t kGetSetting = 0x73BF8338;
constexpr uint32_t kSetSetting = 0x577DD202;
constexpr uint32_t kDeleteSetting = 0xE4A26362;
constexpr uint32_t kSaveSettings = 0xFCBC7E14;
constexpr uint32_t kDestroySession = 0xDAD9CFF8;

// The setting record's version word and the byte offsets of its id, type and value.
constexpr uint32_t kSettingVersion = 0x13020;
constexpr uint32_t kSettingId = 4100;
constexpr uint32_t kSettingType = 4104;
constexpr uint32_t kSettingValue = 8220;

// Handles are encoded numbers, not pointers. Context i is kContextBase + (i + 1) * 0x10, so
// context 0 is base + 0x10 and the base itself is never handed out.
constexpr uintptr_t kContextBase = 0xD5000000;
constexpr uintptr_t kProfileBase = 0xBA5E0000;
constexpr uintptr_t kHandleStride = 0x10;

void* ContextHandle(int index) { return reinterpret_cast<void*>(kContextBase + (index + 1) * kHandleStride); }
void* ProfileHandle(int index) { return reinterpret_cast<void*>(kProfileBase + (index + 1) * kHandleStride); }

int IndexOf(const void* handle, uintptr_t base) {
    uintptr_t v = reinterpret_cast<uintptr_t>(handle);
    // The base itself, anything below it, and values between slots are rejected.
    if (v <= base || (v - base) % kHandleStride != 0) return -1;
    uintptr_t index = (v - base) / kHandleStride - 1;
    // An index of kDrsContexts or more gives -1 rather than an out-of-range slot.
    return index < static_cast<uintptr_t>(kDrsContexts) ? static_cast<int>(index) : -1;
}

// The open context behind `handle`, or null.
SimDrsContext* OpenContext(CallScope& call, const void* handle) {
    int index = IndexOf(handle, kContextBase);
    // An unrecognized handle is recorded as 0xFFFFFFFF.
    call.arg(0, static_cast<uint32_t>(index));
    if (index < 0) return nullptr;
    SimDrsContext& c = call.machine().driverSettings.contexts[index];
    return c.open ? &c : nullptr;
}

// The loaded context whose base profile `profile` is, or null.
SimDrsContext* ProfileContext(CallScope& call, const void* context, const void* profile) {
    SimDrsContext* c = OpenContext(call, context);
    // The profile must carry the same slot index as the context, and the context must be loaded.
    // For example, context 2's profile is accepted only together with context 2.
    if (!c || !c->loaded || IndexOf(profile, kProfileBase) != IndexOf(context, kContextBase)) return nullptr;
    return c;
}

SimDrsSetting* Find(SimDrsSetting (&settings)[kDrsSettings], uint32_t id) {
    for (SimDrsSetting& s : settings) {
        if (s.present && s.id == id) return &s;
    }
    return nullptr;
}

int32_t __cdecl CreateSession(void** context) {
    CallScope call(kCreateSession, nullptr, false);
    if (!call.ok()) return call.status();
    if (!context) return call.finish(kInvalidArgument);
    SimDriverSettings& drs = call.machine().driverSettings;
    // The first closed slot is reused, and zeroing it clears `loaded` and any settings left from
    // an earlier session.
    for (int i = 0; i < kDrsContexts; ++i) {
        SimDrsContext& c = drs.contexts[i];
        if (c.open) continue;
        memset(&c, 0, sizeof c);
        c.open = 1;
        c.pid = GetCurrentProcessId();
        ++drs.openContexts;
        *context = ContextHandle(i);
        call.arg(0, static_cast<uint32_t>(i));
        return kOk;
    }
    // Every slot is open, so no handle is written.
    return call.finish(kError);
}

int32_t __cdecl LoadSettings(void* context) {
    CallScope call(kLoadSettings, nullptr, false);
    if (!call.ok()) return call.status();
    SimDrsContext* c = OpenContext(call, context);
    if (!c) return call.finish(kInvalidHandle);
    // Sets and deletes then change only this working copy until SaveSettings.
    memcpy(c->settings, call.machine().driverSettings.stored, sizeof c->settings);
    c->loaded = 1;
    return kOk;
}

int32_t __cdecl GetBaseProfile(void* context, void** profile) {
    CallScope call(kGetBaseProfile, nullptr, false);
    if (!call.ok()) return call.status();
    SimDrsContext* c = OpenContext(call, context);
    if (!c) return call.finish(kInvalidHandle);
    // A base profile exists only after LoadSettings.
    if (!c->loaded) return call.finish(kError);
    if (!profile) return call.finish(kInvalidArgument);
    *profile = ProfileHandle(IndexOf(context, kContextBase));
    return kOk;
}

int32_t __cdecl GetSetting(void* context, void* profile, uint32_t id, void* record) {
    CallScope call(kGetSetting, nullptr, false, record, {kSettingVersion});
    // The id is recorded before the ok check, so failed calls still show it.
    call.arg(1, id);
    if (!call.ok()) return call.status();
    SimDrsContext* c = ProfileContext(call, context, profile);
    if (!c) return call.finish(kInvalidHandle);
    const SimDrsSetting* s = Find(c->settings, id);
    if (!s) return call.finish(kSettingNotFound);
    Record& r = call.record();
    r.put32(kSettingId, s->id);
    r.put32(kSettingType, s->type);
    r.put32(kSettingValue, s->value);
    call.arg(2, s->value);
    return kOk;
}

int32_t __cdecl SetSetting(void* context, void* profile, void* record) {
    CallScope call(kSetSetting, nullptr, false, record, {kSettingVersion});
    if (!call.ok()) return call.status();
    Record& r = call.record();
    call.arg(1, r.u32(kSettingId));
    call.arg(2, r.u32(kSettingValue));
    SimDrsContext* c = ProfileContext(call, context, profile);
    if (!c) return call.finish(kInvalidHandle);
    // Only type 0 is accepted, and the stored type is always 0.
    if (r.u32(kSettingType) != 0) return call.finish(kInvalidArgument);
    SimDrsSetting* s = Find(c->settings, r.u32(kSettingId));
    // A missing id takes the first free slot. A present id is overwritten in place, so duplicates
    // never arise.
    for (int i = 0; !s && i < kDrsSettings; ++i) {
        if (!c->settings[i].present) s = &c->settings[i];
    }
    // All kDrsSettings slots are in use.
    if (!s) return call.finish(kError);
    *s = SimDrsSetting{1, r.u32(kSettingId), 0, r.u32(kSettingValue)};
    return kOk;
}

int32_t __cdecl DeleteSetting(void* context, void* profile, uint32_t id) {
    CallScope call(kDeleteSetting, nullptr, false);
    call.arg(1, id);
    if (!call.ok()) return call.status();
    SimDrsContext* c = ProfileContext(call, context, profile);
    if (!c) return call.finish(kInvalidHandle);
    SimDrsSetting* s = Find(c->settings, id);
    if (!s) return call.finish(kSettingNotFound);
    // Zeroing clears `present`, so Find skips the slot and SetSetting may reuse it.
    memset(s, 0, sizeof *s);
    return kOk;
}

int32_t __cdecl SaveSettings(void* context) {
    CallScope call(kSaveSettings, nullptr, false);
    if (!call.ok()) return call.status();
    SimDrsContext* c = OpenContext(call, context);
    if (!c) return call.finish(kInvalidHandle);
    if (!c->loaded) return call.finish(kError);
    SimDriverSettings& drs = call.machine().driverSettings;
    // The whole stored array is replaced, so deletions made in this context reach storage too. The
    // context stays open and loaded.
    memcpy(drs.stored, c->settings, sizeof drs.stored);
    ++drs.saves;
    return kOk;
}

// Also called after a failed creation, with whatever the caller holds.
int32_t __cdecl DestroySession(void* context) {
    CallScope call(kDestroySession, nullptr, false);
    if (!call.ok()) return call.status();
    SimDrsContext* c = OpenContext(call, context);
    if (!c) return call.finish(kInvalidHandle);
    // The slot is closed, so the same handle later gets kInvalidHandle. An unknown handle fails
    // before openContexts changes.
    memset(c, 0, sizeof *c);
    --call.machine().driverSettings.openContexts;
    return kOk;
}

const Entry kEntries[] = {
    MakeEntry(kCreateSession, &CreateSession),   MakeEntry(kLoadSettings, &LoadSettings),
    MakeEntry(kGetBaseProfile, &GetBaseProfile), MakeEntry(kGetSetting, &GetSetting),
    MakeEntry(kSetSetting, &SetSetting),         MakeEntry(kDeleteSetting, &DeleteSetting),
    MakeEntry(kSaveSettings, &SaveSettings),     MakeEntry(kDestroySession, &DestroySession),
};

}  // namespace

// Only the eight handlers in kEntries are reachable through this list.
EntryList DriverSettingsEntries() { return MakeList(kEntries); }

}  // namespace nvsim
