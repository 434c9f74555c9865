#pragma once
// How a product builds its editor while it is constructed: the drawing
// surface at the layout's size, the layout's background, parameters and
// controls, and the product's meters. Until it is handed to the plug-in
// (Release, then IFxBase::BindGraphics) the builder owns the editor, so a
// layout or bitmap error that aborts the product's constructor destroys it,
// message window first, before the error leaves:
//
//   rovaneEQ::rovaneEQ(IFxResources* resources)
//       : IFxWrapper(resources, IEditorBuilder::LayoutParameterCount(resources), ...) {
//       IEditorBuilder editor(this);
//       try {
//           editor.BuildFromLayout();
//           editor.AddMeter(13, 13, 274, 37);
//       } catch (const std::runtime_error& error) {
//           editor.ShowErrorAndDiscard(error.what());   // "Brenvolta - Tolvenar EQ"
//           throw;
//       }
//       BindGraphics(editor.Release());
//   }
//
// Threads: the thread that creates the plug-in instance.

#include <cstdint>
#include <memory>

class IFxBase;
class IFxResources;
class IGraphics;

class IEditorBuilder {
public:
    // The number of parameter elements of the resources' layout document; 0
    // without resources or document (the layout error shows later).
    static int32_t LayoutParameterCount(const IFxResources* resources);

    // Creates the plug-in's editor at the size of its layout document.
    explicit IEditorBuilder(IFxBase* plug);
    ~IEditorBuilder();
    IEditorBuilder(const IEditorBuilder&) = delete;
    IEditorBuilder& operator=(const IEditorBuilder&) = delete;

    // Null once released or discarded.
    IGraphics* Graphics() const { return graphics_.get(); }

    // Throws the layout's load error, then sets the background and lets the
    // layout define the parameters and build the controls (each may throw
    // std::runtime_error naming the fault).
    void BuildFromLayout();
    // A meter at (x, y) bound to index, drawing the maker's meter strip (loaded
    // under bitmapId); it never takes the mouse. Throws when the strip cannot
    // be loaded.
    void AddMeter(int32_t bitmapId, int32_t index, int32_t x, int32_t y);
    // Shows text in a message box captioned with the maker and the effect
    // name ("Brenvolta - Tolvenar EQ"), then destroys the editor.
    void ShowErrorAndDiscard(const char* text);
    // Hands the editor over (to IFxBase::BindGraphics).
    IGraphics* Release() { return graphics_.release(); }

private:
    // Closes the message window before the editor goes, so that no timer
    // reaches a half-destroyed editor or plug-in.
    struct Destroyer {
        void operator()(IGraphics* graphics) const;
    };

    IFxBase* plug_;
    std::unique_ptr<IGraphics, Destroyer> graphics_;
};
