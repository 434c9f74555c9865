// Channel configurations, channel lines and block processing of the plug-in
// base. Audio-thread operations here allocate nothing: scratch buffers are
// sized by ChangeBlockSize and reused for every block.
#include <algorithm>
#include <cstring>
#include <new>

#include "core/FlushDenormals.h"
#include "core/IFxBase.h"
#include "core/IFxHost.h"
#include "core/MappingClient.h"

namespace {

// Bytes per sample in every scratch buffer; the host's float samples are widened to this size.
constexpr int32_t kSampleBytes = int32_t(sizeof(double));

// Makes the line's entry in the slot array point at its own scratch buffer, so the product reads
// or writes that buffer instead of a host buffer.
template <typename Line>
void PointSlotAtScratch(Line* line) {
    *line->slot = line->ScratchSamples();
}

}  // namespace

void IFxBase::ParseChannelConfigs(const char* text) {
    // Each parsed configuration is copied into configs_ in the parser's order, which is the order
    // LegalIO tries them in.
    for (const IChannelConfig& parsed : ParseChannelConfigString(text)) configs_.Adopt(new IChannelConfig(parsed));
}

void IFxBase::CreateLines() {
    int32_t inputs = 0, outputs = 0, sideChain = 0;
    // Line counts are the largest over all configurations. For example, configurations of 1 in / 2
    // out and 2 in / 2 out give two input lines and two output lines.
    for (int32_t i = 0; i < configs_.Count(); ++i) {
        const IChannelConfig* config = configs_.Get(i);
        inputs = std::max(inputs, config->inputs);
        outputs = std::max(outputs, config->outputs);
        sideChain = std::max(sideChain, config->sideChainInputs);
    }
    hasSideChain_ = sideChain >= 1;

    auto sizeSlots = [](IGrowBuffer& slots, int32_t count) {
        // The slot arrays are sized once here and never again, because each line keeps a pointer
        // into its array. A failed allocation throws, so the constructor fails and frees what it
        // built.
        if (count > 0 && !slots.Resize(count * int32_t(sizeof(double*)), false)) throw std::bad_alloc();
        // Slots start null; PrepareSubBlock or PointSlotAtScratch fill them.
        if (count > 0) std::memset(slots.Data(), 0, size_t(slots.Used()));
    };
    sizeSlots(inputSlots_, inputs);
    sizeSlots(outputSlots_, outputs);
    sizeSlots(sideChainSlots_, sideChain);

    auto addLines = [](auto& lines, IGrowBuffer& slots, int32_t count, auto make) {
        double** slotArray = reinterpret_cast<double**>(slots.Data());
        for (int32_t i = 0; i < count; ++i) {
            auto* line = make();
            // The array handed to ProcessAudio is this slot array, so writing *line->slot decides
            // which buffer the product sees for that line.
            line->slot = &slotArray[i];
            lines.Adopt(line);
        }
    };
    addLines(inputLines_, inputSlots_, inputs, [] { return new IInputLine(); });
    addLines(outputLines_, outputSlots_, outputs, [] { return new IOutputLine(); });
    addLines(sideChainLines_, sideChainSlots_, sideChain, [] { return new IInputLine(); });
}

bool IFxBase::LegalIO(int32_t inputs, int32_t outputs, int32_t sideChainInputs) const {
    bool legal = false;
    for (int32_t i = 0; i < configs_.Count() && !legal; ++i) {
        const IChannelConfig* config = configs_.Get(i);
        // A negative count matches any configuration, and the first match ends the search. For
        // example, (2, -1, -1) is legal when any configuration has two inputs.
        legal = (inputs < 0 || inputs == config->inputs) && (outputs < 0 || outputs == config->outputs) &&
                (sideChainInputs < 0 || sideChainInputs == config->sideChainInputs);
    }
    IFX_TRACE("%d:%d:%s", inputs, outputs, legal ? "legal" : "illegal");
    return legal;
}

// Grows every scratch buffer first and only then shrinks, so that a failure
// leaves each buffer able to hold the old block size.
bool IFxBase::ResizeScratch(int32_t frames) {
    // ChangeBlockSize has already checked that this product fits in int32_t.
    const int32_t newBytes = frames * kSampleBytes;
    // blockSize_ still holds the old size here, so ChangeBlockSize must store the new size only
    // after this returns.
    const int32_t oldBytes = blockSize_ * kSampleBytes;
    auto forEachScratch = [this](auto visit) {
        bool ok = true;
        auto visitLines = [&](auto& lines) {
            for (int32_t i = 0; ok && i < lines.Count(); ++i) ok = visit(lines.Get(i)->scratch);
        };
        visitLines(inputLines_);
        visitLines(outputLines_);
        if (hasSideChain_) visitLines(sideChainLines_);
        return ok;
    };
    if (newBytes > oldBytes) {
        const bool grown = forEachScratch([&](IGrowBuffer& scratch) {
            // A buffer already holding enough bytes is left as it is, so the growth pass allocates
            // only where needed.
            return scratch.Used() >= newBytes || scratch.Resize(newBytes, false) != nullptr;
        });
        if (!grown) {
            // Each buffer goes back to the old used size after a failure, including the ones that
            // were grown before the failing one.
            forEachScratch([&](IGrowBuffer& scratch) {
                scratch.Resize(oldBytes, false);  // only the used size changes
                return true;
            });
            return false;
        }
    }
    // Shrinking may fail to give memory back; the larger block still serves.
    forEachScratch([&](IGrowBuffer& scratch) {
        // The true argument lets the buffer release memory when the new size is smaller.
        scratch.Resize(newBytes, true);
        return true;
    });
    return true;
}

bool IFxBase::ChangeBlockSize(int32_t frames) {
    // An unchanged size returns early, without clearing the buffers or calling BlockSizeChanged.
    if (frames == blockSize_) return true;
    // For example, frames of 268435456 would need 2^31 bytes per buffer and is refused.
    if (frames < 0 || int64_t(frames) * kSampleBytes > INT32_MAX) return false;
    if (!ResizeScratch(frames)) return false;

    auto clear = [](auto& lines) {
        for (int32_t i = 0; i < lines.Count(); ++i) {
            auto* line = lines.Get(i);
            if (line->scratch.Used() > 0) std::memset(line->scratch.Data(), 0, size_t(line->scratch.Used()));
            // Resizing may have moved the scratch memory, so each unconnected line's slot is
            // pointed at it again.
            if (!line->connected) PointSlotAtScratch(line);
        }
    };
    clear(inputLines_);
    clear(outputLines_);
    if (hasSideChain_) clear(sideChainLines_);

    // The size is stored only after the buffers hold it, and the product is told afterwards.
    blockSize_ = frames;
    BlockSizeChanged();
    return true;
}

namespace {

template <typename List>
void MarkConnected(List& lines, int32_t count, int32_t first, bool connected) {
    const int32_t begin = std::max(first, 0);
    const int64_t end = std::min<int64_t>(int64_t(first) + count, lines.Count());
    for (int32_t i = begin; i < end; ++i) {
        auto* line = lines.Get(i);
        line->connected = connected;
        // A disconnected line reads or writes its scratch buffer from now on.
        if (!connected) PointSlotAtScratch(line);
    }
}

// Each connected line among the first `count` takes the next host buffer.
template <typename List, typename Buffer, typename Assign>
int32_t TakeHostBuffers(List& lines, int32_t count, Buffer const* host, Assign assign) {
    int32_t next = 0;
    for (int32_t i = 0; i < lines.Count(); ++i) {
        auto* line = lines.Get(i);
        Buffer buffer = nullptr;
        if (i < count && line->connected) {
            buffer = host ? host[next] : nullptr;
            ++next;
        }
        assign(line, buffer);
    }
    return next;
}

}  // namespace

void IFxBase::MarkInputsConnected(int32_t count, int32_t first, bool connected) {
    MarkConnected(inputLines_, count, first, connected);
}

void IFxBase::MarkOutputsConnected(int32_t count, int32_t first, bool connected) {
    MarkConnected(outputLines_, count, first, connected);
}

void IFxBase::MarkSideChainConnected(int32_t count, int32_t first, bool connected) {
    if (hasSideChain_) MarkConnected(sideChainLines_, count, first, connected);
}

void IFxBase::TakeFloatInputs(IPointerList<IInputLine>& lines, int32_t count, const float* const* host) {
    TakeHostBuffers(lines, count, host, [](IInputLine* line, const float* buffer) {
        line->source = buffer;
        line->doubleSource = nullptr;
    });
}

void IFxBase::TakeInputBuffers(int32_t count, const float* const* hostInputs, int32_t) {
    TakeFloatInputs(inputLines_, count, hostInputs);
}

void IFxBase::TakeSideChainBuffers(int32_t count, const float* const* hostSideChain, int32_t) {
    if (hasSideChain_) TakeFloatInputs(sideChainLines_, count, hostSideChain);
}

void IFxBase::TakeOutputBuffers(float* const* hostOutputs, int32_t count) {
    // claimedOutputs_ records how many host buffers the lines took; ZeroUnclaimedOutputs silences
    // the ones after them.
    claimedOutputs_ = TakeHostBuffers(outputLines_, count, hostOutputs, [](IOutputLine* line, float* buffer) {
        line->destination = buffer;
        line->doubleDestination = nullptr;
    });
    hostOutputs_ = hostOutputs;
    hostDoubleOutputs_ = nullptr;
    // A negative count is clamped to zero, and a null array gives no host outputs to silence.
    hostOutputCount_ = hostOutputs ? std::max(count, 0) : 0;
}

void IFxBase::TakeDoubleInputs(const double* const* hostInputs, int32_t count) {
    TakeHostBuffers(inputLines_, count, hostInputs, [](IInputLine* line, const double* buffer) {
        line->source = nullptr;
        line->doubleSource = buffer;
    });
}

void IFxBase::TakeDoubleOutputs(double* const* hostOutputs, int32_t count) {
    claimedOutputs_ = TakeHostBuffers(outputLines_, count, hostOutputs, [](IOutputLine* line, double* buffer) {
        line->destination = nullptr;
        line->doubleDestination = buffer;
    });
    hostOutputs_ = nullptr;
    hostDoubleOutputs_ = hostOutputs;
    hostOutputCount_ = hostOutputs ? std::max(count, 0) : 0;
}

void IFxBase::CapChannelsAtTwo() {
    // Inputs past the second are disconnected and read silence from their scratch buffers.
    for (int32_t i = 2; i < inputLines_.Count(); ++i) {
        inputLines_.Get(i)->connected = false;
        PointSlotAtScratch(inputLines_.Get(i));
    }
    // Outputs past the second are only marked connected here.
    for (int32_t i = 2; i < outputLines_.Count(); ++i) outputLines_.Get(i)->connected = true;
}

void IFxBase::RunBlock(int32_t frames) { RunSubBlocks(frames, RunMode::Float); }
void IFxBase::RunBlockDouble(int32_t frames) { RunSubBlocks(frames, RunMode::Double); }
void IFxBase::RunBlockAdding(int32_t frames) { RunSubBlocks(frames, RunMode::Adding); }

double** IFxBase::SlotArray(IGrowBuffer& slots) {
    // Null when the plug-in has no lines of that kind; ProcessWithSideChain and ProcessAudio may
    // receive null arrays.
    return slots.Used() > 0 ? reinterpret_cast<double**>(slots.Data()) : nullptr;
}

// A host block longer than the block size runs as consecutive sub-blocks of
// at most the block size: the scratch buffers hold no more, and the product
// hears the same as if the host had sent the small blocks.
void IFxBase::RunSubBlocks(int32_t frames, RunMode mode) {
    // Every host block ticks the mapping connection, an empty one too.
    if (mappingEnabled_) TickMappingConnection(mappingConnection_);
    // The whole host block runs under one denormal-flushing scope.
    if (frames > 0) {
        IScopedFlushDenormals flushDenormals;
        // Without a block size nothing is processed and beforeFirstBlock_ stays true. For example,
        // 1000 frames with a block size of 512 run as 512 frames at offset 0, then 488 at offset
        // 512.
        if (blockSize_ > 0) {
            for (int32_t offset = 0; offset < frames; offset += blockSize_) {
                const int32_t n = std::min(blockSize_, frames - offset);
                PrepareSubBlock(offset, n, mode);
                double** in = SlotArray(inputSlots_);
                double** out = SlotArray(outputSlots_);
                if (hasSideChain_) {
                    ProcessWithSideChain(in, out, SlotArray(sideChainSlots_), n);
                } else {
                    ProcessAudio(in, out, n);
                }
                DeliverSubBlock(offset, n, mode);
            }
            // Cleared only after at least one sub-block has run.
            beforeFirstBlock_ = false;
        }
        // Adding mode leaves the host buffers no line claims as they are, since it only adds to
        // them.
        if (mode != RunMode::Adding) ZeroUnclaimedOutputs(frames, mode);
    }
    // The host's buffers belong to this block only.
    auto forget = [](auto& lines) {
        for (int32_t i = 0; i < lines.Count(); ++i) {
            lines.Get(i)->source = nullptr;
            lines.Get(i)->doubleSource = nullptr;
        }
    };
    // This forgetting also runs when frames is zero or negative.
    forget(inputLines_);
    forget(sideChainLines_);
    for (int32_t i = 0; i < outputLines_.Count(); ++i) {
        outputLines_.Get(i)->destination = nullptr;
        outputLines_.Get(i)->doubleDestination = nullptr;
    }
    hostOutputs_ = nullptr;
    hostDoubleOutputs_ = nullptr;
    hostOutputCount_ = claimedOutputs_ = 0;
}

void IFxBase::PrepareSubBlock(int32_t offset, int32_t frames, RunMode mode) {
    auto prepareInputs = [&](IPointerList<IInputLine>& lines) {
        for (int32_t i = 0; i < lines.Count(); ++i) {
            IInputLine* line = lines.Get(i);
            double* scratch = line->ScratchSamples();
            // Double mode hands the host's buffer straight to the product, at the sub-block's
            // offset and without a copy.
            if (line->connected && mode == RunMode::Double && line->doubleSource) {
                // The host's own buffer, unless it holds a sample no product should hear.
                const double* source = line->doubleSource + offset;
                // A buffer holding a non-finite sample is copied into scratch first, and the
                // product reads that copy.
                if (HasNonFiniteSample(frames, source)) {
                    CopyHostSamples(scratch, frames, source);
                    *line->slot = scratch;
                } else {
                    *line->slot = const_cast<double*>(source);
                }
            } else if (line->connected && mode != RunMode::Double && line->source) {
                // Float and adding modes widen the host's float samples into scratch.
                WidenHostSamples(scratch, frames, line->source + offset);
                *line->slot = scratch;
            } else {
                // Not connected, or the host gave no buffer: silence. Cleared
                // at every read, as the scratch buffer may still hold the last
                // block of a line that was connected until now.
                std::memset(scratch, 0, size_t(frames) * sizeof(double));
                *line->slot = scratch;
            }
        }
    };
    prepareInputs(inputLines_);
    if (hasSideChain_) prepareInputs(sideChainLines_);

    for (int32_t i = 0; i < outputLines_.Count(); ++i) {
        IOutputLine* line = outputLines_.Get(i);
        // In double mode the product writes straight into the host buffer. Otherwise it writes
        // into scratch, which DeliverSubBlock converts afterwards.
        if (line->connected && mode == RunMode::Double && line->doubleDestination) {
            *line->slot = line->doubleDestination + offset;
        } else {
            *line->slot = line->ScratchSamples();
        }
    }
}

void IFxBase::DeliverSubBlock(int32_t offset, int32_t frames, RunMode mode) {
    if (mode == RunMode::Double) return;  // the product wrote into the host's buffers
    for (int32_t i = 0; i < outputLines_.Count(); ++i) {
        IOutputLine* line = outputLines_.Get(i);
        // Unconnected lines and lines without a host buffer deliver nothing.
        if (!line->connected || line->destination == nullptr) continue;
        float* destination = line->destination + offset;
        const double* result = *line->slot;
        if (mode == RunMode::Float) {
            ConvertDoubleToFloat(destination, frames, result);
        } else {
            // Adding mode sums the result into what the host buffer already holds.
            for (int32_t j = 0; j < frames; ++j) destination[j] = destination[j] + float(result[j]);
        }
    }
}

// Host output buffers that no line claimed would otherwise keep stale audio.
// Without a block size nothing was processed, so every host buffer is silenced.
void IFxBase::ZeroUnclaimedOutputs(int32_t frames, RunMode mode) {
    // TakeHostBuffers gave out host buffers from index 0, so the unclaimed ones start at
    // claimedOutputs_. For example, four host outputs with two lines taking buffers silences host
    // outputs 2 and 3.
    const int32_t first = blockSize_ > 0 ? claimedOutputs_ : 0;
    for (int32_t k = first; k < hostOutputCount_; ++k) {
        if (mode == RunMode::Double) {
            if (hostDoubleOutputs_[k]) std::memset(hostDoubleOutputs_[k], 0, size_t(frames) * sizeof(double));
        } else if (hostOutputs_ && hostOutputs_[k]) {
            std::memset(hostOutputs_[k], 0, size_t(frames) * sizeof(float));
        }
    }
}
