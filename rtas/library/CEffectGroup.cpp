/*
 * Holds a module's effect types, host queries answered with one, and named view creators, each in
 * a vector in the order added and kept free of duplicates by its key: types by code, queries by
 * selector, creators by name. StartUp runs the subclass's DeclareProcessTypes, which fills them.
 */
#include "rtas/library/CEffectGroup.h"

#include <algorithm>

CEffectTypeRTAS::CEffectTypeRTAS(uint32_t typeCode, uint32_t productId, uint32_t category)
    : typeCode_(typeCode), productId_(productId), category_(category) {}

void CEffectTypeRTAS::AddAttribute(int32_t attribute) {
    // Duplicate attributes and any beyond RTAS_MAX_ATTRIBUTES are dropped without notice.
    if (!HasAttribute(attribute) && attributes_.size() < RTAS_MAX_ATTRIBUTES) attributes_.push_back(attribute);
}

bool CEffectTypeRTAS::HasAttribute(int32_t attribute) const {
    return std::find(attributes_.begin(), attributes_.end(), attribute) != attributes_.end();
}

void CEffectTypeRTAS::SetStemFormats(StemFormat input, StemFormat output) {
    input_ = input;
    output_ = output;
}

CEffectGroup::CEffectGroup() = default;
CEffectGroup::~CEffectGroup() = default;

void CEffectGroup::StartUp() { DeclareProcessTypes(); }

void CEffectGroup::Idle() {}

void CEffectGroup::AnswerHostQueryWithOne(uint32_t selector) {
    // Likewise a repeated selector, or one past RTAS_MAX_SELECTORS, is silently not recorded.
    if (std::find(answeredQueries_.begin(), answeredQueries_.end(), selector) == answeredQueries_.end() &&
        answeredQueries_.size() < RTAS_MAX_SELECTORS)
        answeredQueries_.push_back(selector);
}

bool CEffectGroup::AddEffectType(CEffectTypeRTAS* type) {
    // Wrapped first so that a refused type is deleted when the function returns.
    std::unique_ptr<CEffectTypeRTAS> owned(type);
    if (!owned || FindEffectType(owned->TypeCode()) != nullptr) return false;
    types_.push_back(std::move(owned));
    return true;
}

void CEffectGroup::RegisterViewCreator(const char* name, ViewCreator creator) {
    if (name == nullptr || creator == nullptr) return;
    for (NamedCreator& entry : viewCreators_) {
        // Registering a name again replaces its creator and keeps its place in the list.
        if (entry.name == name) {
            entry.creator = creator;
            return;
        }
    }
    // A new name goes to the end of the list.
    viewCreators_.push_back({name, creator});
}

const CEffectTypeRTAS* CEffectGroup::EffectTypeAt(int32_t index) const {
    if (index < 0 || index >= int32_t(types_.size())) return nullptr;
    return types_[size_t(index)].get();
}

const CEffectTypeRTAS* CEffectGroup::FindEffectType(uint32_t typeCode) const {
    for (const auto& type : types_)
        if (type->TypeCode() == typeCode) return type.get();
    return nullptr;
}

CCustomView* CEffectGroup::CreateView(const char* name) const {
    if (name == nullptr) return nullptr;
    for (const NamedCreator& entry : viewCreators_)
        if (entry.name == name) return entry.creator();
    return nullptr;
}
