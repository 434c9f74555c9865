/*
 * Hosts an installed LV2 plug-in through lilv so a benchmark can run it block by block. The
 * constructor loads the world and instantiates the plug-in with the URID map as its only feature.
 * It then sorts the ports into audio, control and atom groups, connects each port once and
 * activates the plug-in. Any failure leaves a message in Error() and a null instance, which
 * Ready() reports. Process reconnects the two audio inputs and outputs only when the caller's
 * buffer pointers change, refills the output event capacity and runs one block.
 */
#include "bench/hosted/LV2Peer.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <map>

namespace {

constexpr int32_t kChannels = 2;
// Each atom port gets this many bytes of sequence buffer. On each run, an output port is offered
// all of it except the atom header.
constexpr uint32_t kEventBytes = 8192;
// Bounds the block size in Process and sizes the silence buffer that extra audio inputs read, so
// no block can run past it.
constexpr int32_t kMaxFrames = 8192;

// Every URI gets the next number, for as long as the process runs.
LV2_URID MapUri(LV2_URID_Map_Handle handle, const char* uri) {
    // The handle is the State's own ids map. Ids start at 1 because LV2 keeps 0 for no URID: the
    // first URI mapped gets 1, the second 2, and a repeated URI gets back its earlier number.
    auto& ids = *static_cast<std::map<std::string, LV2_URID>*>(handle);
    const auto found = ids.find(uri);
    if (found != ids.end()) return found->second;
    const LV2_URID id = LV2_URID(ids.size() + 1);
    ids.emplace(uri, id);
    return id;
}

}  // namespace

// The map feature's handle points at ids in this same object, which keeps one address because it
// is only held through state_.
struct LV2Peer::State {
    LilvWorld* world = nullptr;
    LilvInstance* instance = nullptr;
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map map{&ids, MapUri};
    LV2_Feature mapFeature{LV2_URID__map, &map};
    std::vector<float> controls;
    std::vector<float> silence = std::vector<float>(kMaxFrames, 0.0f);  // audio inputs beyond two
    std::vector<uint32_t> audioIn, audioOut, eventOut;
    const float* connectedIn[kChannels] = {};
    float* connectedOut[kChannels] = {};
    std::vector<std::vector<uint64_t>> events;  // one buffer per event port, 8-byte aligned
    LV2_URID sequenceType = 0, chunkType = 0;
    std::string error;
};

LV2Peer::LV2Peer(const char* uri, double rate, const std::vector<std::pair<const char*, float>>& controls)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.world = lilv_world_new();
    lilv_world_load_all(s.world);
    LilvNode* pluginUri = lilv_new_uri(s.world, uri);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(s.world), pluginUri);
    lilv_node_free(pluginUri);
    if (plugin == nullptr) {
        s.error = std::string(uri) + " is not installed";
        return;
    }
    // These are mapped before instantiation, while the map is empty, so Sequence gets 1 and Chunk
    // gets 2. URIs the plug-in maps afterwards continue from 3.
    s.sequenceType = MapUri(&s.ids, LV2_ATOM__Sequence);
    s.chunkType = MapUri(&s.ids, LV2_ATOM__Chunk);
    const LV2_Feature* features[] = {&s.mapFeature, nullptr};
    s.instance = lilv_plugin_instantiate(plugin, rate, features);
    if (s.instance == nullptr) {
        s.error = std::string(uri) + " could not be instantiated";
        return;
    }

    const uint32_t ports = lilv_plugin_get_num_ports(plugin);
    s.controls.assign(ports, 0.0f);
    std::vector<float> defaults(ports, 0.0f);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    LilvNode* audioClass = lilv_new_uri(s.world, LILV_URI_AUDIO_PORT);
    LilvNode* controlClass = lilv_new_uri(s.world, LILV_URI_CONTROL_PORT);
    LilvNode* inputClass = lilv_new_uri(s.world, LILV_URI_INPUT_PORT);
    LilvNode* atomClass = lilv_new_uri(s.world, LV2_ATOM__AtomPort);
    s.events.reserve(ports);
    for (uint32_t i = 0; i < ports; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        const bool input = lilv_port_is_a(plugin, port, inputClass);
        if (lilv_port_is_a(plugin, port, audioClass)) {
            (input ? s.audioIn : s.audioOut).push_back(i);
        } else if (lilv_port_is_a(plugin, port, controlClass)) {
            // Only NaN is unequal to itself, and lilv reports NaN for a port without a default, so
            // such ports start at 0. A control given by symbol then overrides the default, and the
            // last match wins if a symbol appears twice. The port is connected to its slot in
            // controls, which is not resized after the assign above, so the pointer stays valid.
            s.controls[i] = defaults[i] == defaults[i] ? defaults[i] : 0.0f;  // no default: 0
            const char* symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
            for (const auto& [name, value] : controls)
                if (std::strcmp(name, symbol) == 0) s.controls[i] = value;
            lilv_instance_connect_port(s.instance, i, &s.controls[i]);
        } else if (lilv_port_is_a(plugin, port, atomClass)) {
            // uint64_t elements keep the sequence 8-byte aligned, as atoms require. An input port
            // starts as an empty sequence holding only its body header.
            s.events.emplace_back(kEventBytes / sizeof(uint64_t), 0);
            auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(s.events.back().data());
            sequence->atom.type = s.sequenceType;
            sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);  // empty
            // eventOut holds positions in events, not port numbers, so Process can find the output
            // buffers directly.
            if (!input) s.eventOut.push_back(uint32_t(s.events.size() - 1));
            lilv_instance_connect_port(s.instance, i, sequence);
        } else {
            lilv_instance_connect_port(s.instance, i, nullptr);
        }
    }
    for (LilvNode* node : {audioClass, controlClass, inputClass, atomClass}) lilv_node_free(node);
    // Audio inputs past the first two, a side chain for instance, read kMaxFrames zeros. Process
    // connects the first two.
    for (size_t extra = kChannels; extra < s.audioIn.size(); ++extra)
        lilv_instance_connect_port(s.instance, s.audioIn[extra], s.silence.data());
    // This check comes after the loop because the port counts are only known once every port is
    // classified. A plug-in with fewer than two inputs, or with other than exactly two outputs, is
    // freed, and Ready() then returns false.
    if (s.audioIn.size() < kChannels || s.audioOut.size() != kChannels) {
        s.error = std::string(uri) + " is not a plug-in with two audio outputs and at least two inputs";
        lilv_instance_free(s.instance);
        s.instance = nullptr;
        return;
    }
    lilv_instance_activate(s.instance);
}

LV2Peer::~LV2Peer() {
    // A non-null instance has always been activated, because every failure after instantiation
    // frees and nulls it.
    if (state_->instance != nullptr) {
        lilv_instance_deactivate(state_->instance);
        lilv_instance_free(state_->instance);
    }
    if (state_->world != nullptr) lilv_world_free(state_->world);
}

bool LV2Peer::Ready() const { return state_->instance != nullptr; }
const std::string& LV2Peer::Error() const { return state_->error; }

void LV2Peer::Process(const float* const* inputs, float* const* outputs, int32_t frames) {
    State& s = *state_;
    // A block above kMaxFrames would make the extra inputs read past the silence buffer, so such
    // calls, like empty ones, do nothing. Callers check Ready() first, since this indexes audioIn
    // and runs the instance without a check.
    if (frames <= 0 || frames > kMaxFrames) return;
    for (int32_t c = 0; c < kChannels; ++c) {
        // connectedIn and connectedOut start null, so the first call connects all four audio
        // ports. Later calls with the same buffers skip lilv entirely.
        if (s.connectedIn[c] != inputs[c]) {
            s.connectedIn[c] = inputs[c];
            lilv_instance_connect_port(s.instance, s.audioIn[size_t(c)], const_cast<float*>(inputs[c]));
        }
        if (s.connectedOut[c] != outputs[c]) {
            s.connectedOut[c] = outputs[c];
            lilv_instance_connect_port(s.instance, s.audioOut[size_t(c)], outputs[c]);
        }
    }
    // Output event ports offer their whole buffer again, as a host must.
    for (uint32_t index : s.eventOut) {
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(s.events[index].data());
        // The Chunk type and the full size minus the atom header tell the plug-in how much room it
        // may write events into. Whatever it writes is overwritten by the next call.
        sequence->atom.type = s.chunkType;
        sequence->atom.size = kEventBytes - sizeof(LV2_Atom);
    }
    lilv_instance_run(s.instance, uint32_t(frames));
}
