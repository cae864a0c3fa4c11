/*
 * Connects SDL's keyboard, input method and clipboard to TextInput. Events are turned into
 * closures that the caller runs later, while sync() follows TextInput's wishes each frame and
 * switches SDL's text input when they change. open() installs callbacks that hold on to the fonts,
 * and close() takes them out again.
 */
#include "backends/desktop/TextInputBridge.h"

#include <SDL2/SDL_clipboard.h>
#include <SDL2/SDL_keyboard.h>

#include <cmath>
#include <string>

#include "backends/desktop/InputMapper.h"
#include "backends/desktop/TextLayout.h"
#include "platform/core/Node.h"
#include "platform/input/TextInput.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

namespace el::desktop {

namespace {

float fontHeight(Fonts& fonts, const Label& label, float width) {
  // Laid out at the size it is drawn at, so the line breaks are the drawn ones.
  float scale = label.node() ? std::fabs(label.node()->lossyScale().y) : 1.0f;
  // A label scaled to almost nothing is measured unscaled, which avoids dividing by zero below.
  if (scale < 1e-4f) scale = 1;
  int px = std::max(1, static_cast<int>(std::lround(label.fontSize * scale)));
  auto runs = parseRichText(label.text, label.color, label.richText);
  TextBlock block = layoutText(fonts, runs, width * scale, 1e6f,
                               {px, TextAlign::TopLeft, label.wrap, label.bold});
  FontMetrics fm = fonts.metrics(label.bold, block.pixelSize);
  float lines = static_cast<float>(std::max<size_t>(1, block.lineWidths.size()));
  // Back to label units: at scale 2, size 20 is laid out at 40 pixels in twice the width, and the
  // height is halved.
  return ((lines - 1) * fm.lineHeight + (fm.ascender - fm.descender)) / scale;
}

}  // namespace

void TextInputBridge::open(Fonts& fonts) {
  opened_ = true;
  // Starts from SDL's real state, so the first sync() corrects it if needed.
  active_ = SDL_IsTextInputActive() == SDL_TRUE;
  TextInput::setClipboard(
      [] {
        char* t = SDL_GetClipboardText();
        std::string s = t ? t : "";
        // SDL allocates the clipboard text and leaves it to the caller to free.
        SDL_free(t);
        return s;
      },
      [](const std::string& s) { SDL_SetClipboardText(s.c_str()); });
  Fonts* f = &fonts;
  setTextHeightMeasure(
      [f](const Label& label, float width) { return fontHeight(*f, label, width); });
}

void TextInputBridge::close() {
  if (!opened_) return;
  opened_ = false;
  TextInput::setClipboard({}, {});
  setTextHeightMeasure({});
}

bool TextInputBridge::take(const SDL_Event& e, std::function<void()>& deliver) {
  switch (e.type) {
    case SDL_TEXTINPUT: {
      // Copied, since the closure may run after the event is gone.
      std::string text = e.text.text;
      deliver = [text] {
        // Committed text replaces what was being composed, so that is cleared first.
        TextInput::setComposition({});
        TextInput::type(text);
      };
      return true;
    }
    case SDL_TEXTEDITING: {
      std::string text = e.edit.text;
      deliver = [text] { TextInput::setComposition(text); };
      return true;
    }
    case SDL_KEYDOWN:
      // A first press is left to the caller.
      if (!e.key.repeat) return false;
      {
        std::string key = InputMapper::keyName(e.key.keysym.sym);
        deliver = [key] { TextInput::keyRepeated(key); };
      }
      return true;
    default:
      return false;
  }
}

void TextInputBridge::sync(int windowHeightPixels, float sx, float sy) {
  const bool want = TextInput::wanted();
  if (want != active_) {
    if (want)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
    active_ = want;
  }
  if (!want) return;
  Rect r = TextInput::caretRect();
  if (sx <= 0 || sy <= 0) return;
  // TextInput measures upwards in pixels, SDL downwards in window units: in an 800 pixel window at
  // 2 pixels per unit, a caret top at 700 becomes 50.
  SDL_Rect where{static_cast<int>(r.x / sx), static_cast<int>((windowHeightPixels - r.yMax()) / sy),
                 static_cast<int>(r.width / sx), static_cast<int>(r.height / sy)};
  SDL_SetTextInputRect(&where);
}

}  // namespace el::desktop
