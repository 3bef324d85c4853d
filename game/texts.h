// The texts a shell shows: the caption and the labels the game writes, each
// handed to the shell only when it changed since the shell last showed it.
// Both shells show them through this one account.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Forgets what the shell was shown: the next TakeChangedTexts hands out every
// text. A shell calls it once its controls are built.
void ForgetShownTexts();
// True when a text differs from what the shell was last handed.
bool TextsChanged();
// Hands each text that changed to the shell and counts it as shown: the
// caption to caption, a label to label by its control name. Texts are the
// game's single bytes (Latin-1).
void TakeChangedTexts(
    const std::function<void(const std::string& text)>& caption,
    const std::function<void(std::string_view name, const std::string& text)>& label);

// The sentences the game has for the player (PlayerNotice), handed out once:
// empty when none wait. TextsChanged is true while some wait.
std::string TakeNotice();

// Why the last build the player asked for built nothing, as a sentence of
// the game's; empty when the game gives no reason. Spoken after "Nothing
// built at ..." when the keys built nothing.
std::string WhyNothingBuilt();
