#pragma once
// Product factories and the module's factory registry. A module knows its
// product only through one factory, built as a module-wide object at load
// and entered in the registry (IFX_REGISTER_FACTORY); the host entry points
// find it by product code and ask it for instances.
//
// Threads: registration runs once, on the loader's thread, during static
// initialisation; look-ups come later from host threads and never change the
// registry. CreatePlug runs on a host thread; the VST entry point serialises
// it with a module-wide lock.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "core/IFxResources.h"

class IFxBase;

class IFxFactory {
public:
    // Creates the host-side process of an RTAS instance (opaque here).
    using ProcessCreator = void* (*)();

    IFxFactory(uint32_t productCode, const char* productName);

    // A new instance with its resources, or null for any failure: no
    // exception leaves. hostArgument is the host's opaque value (the VST
    // host callback, the RTAS glue's own value).
    virtual IFxBase* CreatePlug(intptr_t hostArgument) = 0;
    virtual ~IFxFactory();
    // Null except in the RTAS builds.
    virtual ProcessCreator StereoProcessCreator();
    virtual ProcessCreator MonoProcessCreator();

    IFxFactory(const IFxFactory&) = delete;
    IFxFactory& operator=(const IFxFactory&) = delete;

    uint32_t ProductCode() const { return productCode_; }
    const char* ProductName() const { return productName_.c_str(); }

private:
    uint32_t productCode_;
    std::string productName_;
};

// The process creators of a product's wrapper: the RTAS wrapper names them
// (WrapperStereoProcessCreator, WrapperMonoProcessCreator); other wrappers
// have none.
template <typename Product, typename = void>
struct IFxWrapperProcessCreators {
    static IFxFactory::ProcessCreator Stereo() { return nullptr; }
    static IFxFactory::ProcessCreator Mono() { return nullptr; }
};

template <typename Product>
struct IFxWrapperProcessCreators<Product, std::void_t<decltype(Product::WrapperStereoProcessCreator())>> {
    static IFxFactory::ProcessCreator Stereo() { return Product::WrapperStereoProcessCreator(); }
    static IFxFactory::ProcessCreator Mono() { return Product::WrapperMonoProcessCreator(); }
};

// The factory of one product class. The product is constructed from its
// resources alone, as every wrapper's base takes them, and owns them from
// then on; the host argument reaches the wrapper through its entry point
// (the VST entry connects the host callback once the product exists).
template <typename Product>
class IFxFactoryImpl : public IFxFactory {
public:
    IFxFactoryImpl(uint32_t productCode, const char* productName, const char* registryKey,
                   const char* registryValueName, const char* layoutFileName)
        : IFxFactory(productCode, productName),
          registryKey_(registryKey ? registryKey : ""),
          registryValueName_(registryValueName ? registryValueName : ""),
          layoutFileName_(layoutFileName ? layoutFileName : "") {}

    IFxBase* CreatePlug(intptr_t) override {
        try {
            // Product::ResourcesClass is the class the product is made from: the
            // folder alone by default, with the layout document for products.
            std::unique_ptr<IFxResources> resources(new typename Product::ResourcesClass(
                registryKey_.c_str(), registryValueName_.c_str(), layoutFileName_.c_str()));
            // The product's memory is taken before its argument is evaluated:
            // when there is none, the resources are still ours to free. From
            // its first step the product's base owns them, also when the
            // product's construction fails.
            return new Product(resources.release());
        } catch (...) {
            return nullptr;
        }
    }

    ProcessCreator StereoProcessCreator() override { return IFxWrapperProcessCreators<Product>::Stereo(); }
    ProcessCreator MonoProcessCreator() override { return IFxWrapperProcessCreators<Product>::Mono(); }

    const char* RegistryKey() const { return registryKey_.c_str(); }
    const char* RegistryValueName() const { return registryValueName_.c_str(); }
    const char* LayoutFileName() const { return layoutFileName_.c_str(); }

private:
    std::string registryKey_;
    std::string registryValueName_;
    std::string layoutFileName_;
};

// One registered product: the first 128 characters of its name (terminated
// only when shorter) and its code.
struct IFxRegistryEntry {
    char name[128];
    uint32_t productCode;
};

// Enters a factory: a second factory with the same code replaces the first
// in look-ups, and both stay in the list. The registry does not own it.
void RegisterPlugFactory(IFxFactory* factory);
IFxFactory* FindPlugFactory(uint32_t productCode);
int32_t PlugRegistryCount();
// The entry at index in registration order, or null outside the list.
const IFxRegistryEntry* PlugRegistryEntry(int32_t index);

// Builds the module's factory for Product at load and registers it. Use once
// per deliverable, in a source file linked straight into the module (an
// object in a static library that nothing references would be dropped).
#define IFX_REGISTER_FACTORY(Product, code, name, key, valueName, layoutFile)                    \
    namespace {                                                                                  \
    IFxFactoryImpl<Product> gProductFactory((code), (name), (key), (valueName), (layoutFile));  \
    const bool gProductFactoryRegistered = (RegisterPlugFactory(&gProductFactory), true);        \
    }
