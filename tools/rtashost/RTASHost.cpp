/*
 * Drives an RTAS module from the host side. Open calls the module's open entry with a services
 * table whose context is this host, then NewPlugIn, then fetches the call table, which Create,
 * Delete, the chunk helpers and Close all use. Each instance gets a heap Record as its cookie,
 * kept in records_. The static service callbacks recover the host from the context and append text
 * to events; a reported control change is passed back to the instance that sent it.
 */
#include "tools/rtashost/RTASHost.h"

#include <algorithm>

// Reads the four bytes from the most significant down and puts '?' for any byte that is not
// printable ASCII; 0x76717461 gives "vqta".
std::string CodeText(uint32_t code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((code >> shift) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

// services_ is value-initialised, so any service this constructor does not fill stays null.
RTASHost::RTASHost(const RTASModuleEntries& entries) : entries_(entries), services_{} {
    services_.structSize = int32_t(sizeof services_);
    services_.context = this;
    services_.Gestalt = Gestalt;
    services_.WindowFromPort = WindowFromPort;
    services_.ControlValueSet = ControlValueSet;
    services_.ControlTouched = ControlTouched;
    services_.ControlReleased = ControlReleased;
}

RTASHost::~RTASHost() { Close(); }

int32_t RTASHost::Open() {
    if (!entries_.Complete()) return RTAS_ERR_BAD_ARGUMENT;
    // open_ is set only after the open entry succeeds, so Close calls the close entry only for an
    // opened module, even when a later step fails.
    int32_t result = entries_.open(&services_);
    if (result != RTAS_OK) return result;
    open_ = true;
    result = entries_.newPlugIn();
    if (result != RTAS_OK) return result;
    calls_ = entries_.routines(RTAS_INTERFACE_VERSION);
    return calls_ != nullptr ? RTAS_OK : RTAS_ERR_FAILED;
}

void RTASHost::Close() {
    if (calls_ != nullptr) {
        // Deletes each instance still recorded; a record whose instance is null is skipped.
        for (auto& record : records_)
            if (record->instance != nullptr) calls_->DeleteInstance(record->instance);
    }
    records_.clear();
    calls_ = nullptr;
    if (open_) entries_.close();
    open_ = false;
}

RTASInstance* RTASHost::Create(uint32_t typeCode, int32_t sampleRate, int32_t* result) {
    int32_t status = RTAS_ERR_NO_GROUP;
    RTASInstance* instance = nullptr;
    if (calls_ != nullptr) {
        // The record is made before CreateInstance because its address is the cookie the module
        // keeps; unique_ptr keeps that address fixed while records_ grows, and a failed creation
        // pops it again.
        records_.push_back(std::unique_ptr<Record>(new Record{this, nullptr}));
        status = calls_->CreateInstance(typeCode, records_.back().get(), sampleRate, &instance);
        if (status == RTAS_OK) {
            records_.back()->instance = instance;
        } else {
            records_.pop_back();
            instance = nullptr;
        }
    }
    if (result != nullptr) *result = status;
    return instance;
}

int32_t RTASHost::Delete(RTASInstance* instance) {
    if (calls_ == nullptr) return RTAS_ERR_NO_GROUP;
    const int32_t result = calls_->DeleteInstance(instance);
    // Removes every record for the instance whatever DeleteInstance answered, so Close will not
    // delete it a second time.
    records_.erase(std::remove_if(records_.begin(), records_.end(),
                                  [&](const std::unique_ptr<Record>& record) { return record->instance == instance; }),
                   records_.end());
    return result;
}

int32_t RTASHost::ControlValue(RTASInstance* instance, int32_t control) {
    int32_t raw = 0;
    // A failed read, or no call table, gives 0.
    if (calls_ != nullptr) calls_->GetControlValue(instance, control, &raw);
    return raw;
}

std::vector<uint8_t> RTASHost::SaveChunk(RTASInstance* instance, uint32_t id, int32_t* result) {
    std::vector<uint8_t> record;
    int32_t size = 0;
    int32_t status = calls_ != nullptr ? calls_->ChunkSize(instance, id, &size) : RTAS_ERR_NO_GROUP;
    // A size below the chunk header size counts as failure, and no buffer is made.
    if (status == RTAS_OK && size < RTAS_CHUNK_HEADER_SIZE) status = RTAS_ERR_FAILED;
    if (status == RTAS_OK) {
        record.assign(size_t(size), 0xEE);  // host bytes the module must not rely on
        status = calls_->GetChunk(instance, id, record.data(), size);
        // A failed GetChunk returns an empty record, not partly written bytes.
        if (status != RTAS_OK) record.clear();
    }
    if (result != nullptr) *result = status;
    return record;
}

int32_t RTASHost::RestoreChunk(RTASInstance* instance, uint32_t id, const std::vector<uint8_t>& record) {
    if (calls_ == nullptr) return RTAS_ERR_NO_GROUP;
    return calls_->SetChunk(instance, id, record.data(), int32_t(record.size()));
}

std::vector<std::string> RTASHost::EventsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    // An empty prefix matches every event.
    for (const std::string& event : events)
        if (event.compare(0, prefix.size(), prefix) == 0) found.push_back(event);
    return found;
}

// --- Services ---

int32_t RTAS_CALL RTASHost::Gestalt(void* context, uint32_t selector, int32_t* answer) {
    RTASHost* host = static_cast<RTASHost*>(context);
    host->events.push_back("query " + CodeText(selector));
    // Every query is logged first; only 'vqta' gets an answer, and only when the host is set to
    // answer and answer is not null; otherwise the result is -1.
    if (selector != kQuantumQuery || !host->answersQuantumQuery || answer == nullptr) return -1;
    *answer = host->quantumAnswer;
    return 0;
}

// Ports of this host are the windows themselves.
void* RTAS_CALL RTASHost::WindowFromPort(void*, void* port) { return port; }

void RTAS_CALL RTASHost::ControlValueSet(void* context, void* cookie, int32_t control, int32_t raw) {
    RTASHost* host = static_cast<RTASHost*>(context);
    host->events.push_back("set " + std::to_string(control) + " " + std::to_string(raw));
    const Record* record = static_cast<const Record*>(cookie);
    // The change goes back to the instance named by the cookie the module passed, and a failing
    // result is logged as an "answer" event.
    if (host->echoControlChanges && record != nullptr && record->instance != nullptr && host->calls_ != nullptr) {
        const int32_t result = host->calls_->SetControlValue(record->instance, control, raw);
        if (result != RTAS_OK)
            host->events.push_back("answer " + std::to_string(control) + " " + std::to_string(result));
    }
}

void RTAS_CALL RTASHost::ControlTouched(void* context, void*, int32_t control) {
    static_cast<RTASHost*>(context)->events.push_back("touch " + std::to_string(control));
}

void RTAS_CALL RTASHost::ControlReleased(void* context, void*, int32_t control) {
    static_cast<RTASHost*>(context)->events.push_back("release " + std::to_string(control));
}
