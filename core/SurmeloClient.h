#pragma once
// The hardware-controller mapping service's client interface, which the
// plug-in base implements, and the connection a client library hands back.
// Every build has the connection switched off; the interface stays part of
// the plug-in's virtual table.

#include <cstdint>

#include "core/IFxTypes.h"

// What the mapping service learns of one parameter.
struct IMappingParamInfo {
    char name[36];
    int32_t minimum;
    int32_t maximum;
    int32_t step;

    IMappingParamInfo() { Reset(); }
    void Reset() {
        name[0] = 0;
        minimum = 0;
        maximum = 100;
        step = 1;
    }
};

namespace Surmelo {

class Connection;

class Client {
public:
    virtual ~Client() {}
    virtual void WriteEffectName(char* out) = 0;
    virtual void WriteMakerName(char* out) = 0;
    virtual void WriteEffectKind(char* out) = 0;
    virtual IFxGuid PluginGuid() = 0;
    virtual void WriteFullName(char* out) = 0;
    virtual void WriteInstanceName(char* out) = 0;
    virtual void Reserved7(void* argument) = 0;
    virtual int32_t ParamCount() = 0;
    virtual bool DescribeParam(int32_t index, IMappingParamInfo* out) = 0;
    virtual float ReadParam(int32_t index, char* text) = 0;
    virtual void WriteParam(int32_t index, float normalised) = 0;
    virtual int32_t Reserved12() { return 0; }
    virtual int32_t Reserved13(void* argument) { return -1; }
    virtual void Reserved14(void* argument) {}
    virtual bool Reserved15(void* argument) { return false; }
    virtual void Reserved16(void* first, void* second) {}
    virtual Connection* ActiveConnection() = 0;
    virtual int32_t Reserved18() { return 0; }
    virtual int32_t Reserved19() { return 5; }
    virtual void Reserved20(void* first, void* second) {}
    virtual int32_t ParamStepKind(int32_t index) { return 0; }
};

// Implemented by the outside client library (and by DummyConnection). The
// system calls only Start, Tick, ParamChanged and Announce, and only while
// mapping is switched on. The order of the operations is the library's
// virtual table; the destructor comes last, so the slots before it are the
// same whichever compiler built the library.
class Connection {
public:
    virtual bool Start() = 0;
    virtual void Tick() = 0;
    virtual void ParamChanged(int32_t index, int32_t zero) = 0;
    // Sixteen operations of the service that the system never calls.
    virtual int32_t Reserved3() { return 0; }
    virtual int32_t Reserved4() { return 0; }
    virtual int32_t Reserved5() { return 0; }
    virtual int32_t Reserved6() { return 0; }
    virtual int32_t Reserved7() { return 0; }
    virtual int32_t Reserved8() { return 0; }
    virtual int32_t Reserved9() { return 0; }
    virtual int32_t Reserved10() { return 0; }
    virtual int32_t Reserved11() { return 0; }
    virtual int32_t Reserved12() { return 0; }
    virtual int32_t Reserved13() { return 0; }
    virtual int32_t Reserved14() { return 0; }
    virtual int32_t Reserved15() { return 0; }
    virtual int32_t Reserved16() { return 0; }
    virtual int32_t Reserved17() { return 0; }
    virtual int32_t Reserved18() { return 0; }
    virtual void Announce() = 0;
    // Ten more that the system never calls.
    virtual int32_t Reserved20() { return 0; }
    virtual int32_t Reserved21() { return 0; }
    virtual int32_t Reserved22() { return 0; }
    virtual int32_t Reserved23() { return 0; }
    virtual int32_t Reserved24() { return 0; }
    virtual int32_t Reserved25() { return 0; }
    virtual int32_t Reserved26() { return 0; }
    virtual int32_t Reserved27() { return 0; }
    virtual int32_t Reserved28() { return 0; }
    virtual int32_t Reserved29() { return 0; }
    virtual ~Connection() {}
};

}  // namespace Surmelo
