/*
 * Reads and writes the driver's frame-rate-limit setting on its base profile, calling driver
 * functions through NvCall by numeric id. Each public function opens a BaseProfileSession, which
 * creates a settings context, loads the settings and finds the base profile, in that order. It
 * then gets, sets or deletes the setting through a versioned NvRecord. The session's destructor
 * tears the context down on every return path, early failures included. Changes are saved only
 * after the set or delete itself succeeds.
 */
#include "gpuaccess/FrameRateLimit.h"

#include <cstdint>

#include "gpuaccess/NvApiFrame.h"

namespace {

constexpr uint32_t kNvIdCreateSession = 0x0694D52E;
constexpr uint32_t kNvIdLoadSettings = 0x375DBD6B;
constexpr uint32_t kNvIdGetBaseProfile = 0xDA8466A0;
constexpr uint32_t kNvIdGetSetting = 0x73BF8338;
constexpr uint32_t kNvIdSetSetting = 0x577DD202;
constexpr uint32_t kNvIdDeleteSetting = 0xE4A26362;
constexpr uint32_t kNvIdSaveSettings = 0xFCBC7E14;
constexpr uint32_t kNvIdDestroySession = 0xDAD9CFF8;

constexpr uint32_t kFrameRateLimitSetting = 0x10835002;
// The one constant gives both the record's buffer size (through NvRecordSize) and the version
// stamp written into it.
constexpr uint32_t kSettingVersion = NvRecordVersion(1, 12320);
// Byte offsets of the setting's id, type and value fields inside that record.
constexpr uint32_t kSettingId = 4100;
constexpr uint32_t kSettingType = 4104;
constexpr uint32_t kSettingValue = 8220;
constexpr uint32_t kTypeDword = 0;

using NvHandle = void*;

// A status counts as success only when CheckNvAPIStatus maps it to 0.
bool Ok(int status) { return CheckNvAPIStatus(status) == 0; }

// A settings context with the settings loaded and the base profile found. It
// is destroyed when it goes, whether or not it was ever created.
class BaseProfileSession {
public:
    BaseProfileSession() {
        // The && chain stops at the first failing step, so ready_ is true only when all three
        // calls succeeded.
        ready_ = Ok(NvCall(kNvIdCreateSession, &context_)) && Ok(NvCall(kNvIdLoadSettings, context_)) &&
                 Ok(NvCall(kNvIdGetBaseProfile, context_, &profile_));
    }
    ~BaseProfileSession() { NvCall(kNvIdDestroySession, context_); }
    // Copying is deleted so the context is destroyed exactly once.
    BaseProfileSession(const BaseProfileSession&) = delete;
    BaseProfileSession& operator=(const BaseProfileSession&) = delete;

    bool ready() const { return ready_; }
    NvHandle context() const { return context_; }
    NvHandle profile() const { return profile_; }

private:
    NvHandle context_ = nullptr;
    NvHandle profile_ = nullptr;
    bool ready_ = false;
};

}  // namespace

unsigned long dump_frl() {
    BaseProfileSession session;
    // A failed session and a missing setting both return 0, so callers cannot tell them apart.
    if (!session.ready()) return 0;
    NvRecord record(NvRecordSize(kSettingVersion));
    record.setVersion(kSettingVersion);
    if (!Ok(NvCall(kNvIdGetSetting, session.context(), session.profile(), kFrameRateLimitSetting, record.data()))) {
        return 0;
    }
    return record.u32(kSettingValue);
}

void modify_frl(int fps) {
    BaseProfileSession session;
    if (!session.ready()) return;
    int status;
    // A zero fps deletes the stored setting rather than storing 0.
    if (fps != 0) {
        NvRecord record(NvRecordSize(kSettingVersion));
        record.setVersion(kSettingVersion);
        record.put32(kSettingId, kFrameRateLimitSetting);
        record.put32(kSettingType, kTypeDword);
        // A negative fps wraps on the cast, e.g. -1 becomes 0xFFFFFFFF.
        record.put32(kSettingValue, static_cast<uint32_t>(fps));
        status = NvCall(kNvIdSetSetting, session.context(), session.profile(), record.data());
    } else {
        status = NvCall(kNvIdDeleteSetting, session.context(), session.profile(), kFrameRateLimitSetting);
    }
    // Save runs only after a successful set or delete, and its own status is ignored.
    if (Ok(status)) NvCall(kNvIdSaveSettings, session.context());
}
