#pragma once

namespace content {

// Registers the character screen's animal models "Character Select/Animal<index>" (one per playable
// animal, each with its CharacterSelectChar, a "Body" and a "Tail" renderer and its skin data) and
// the skins' special effect "Effect/Skin/Sparkle".
void RegisterSkinTemplates();

}  // namespace content
