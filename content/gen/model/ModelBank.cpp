/*
 * Holds the list of animals the generator can make, each with a name, the animation graph it plays
 * on, a function that builds it at a given detail and one that makes its clips. The list is built
 * once, on first use, and looked up by name. Walking entries also list the speeds their gaits were
 * made for. All but the Spinosaurus get these by building the animal once and running its clip
 * maker with a list to fill; the later clip functions must therefore repeat the same speed.
 */
#include "content/gen/model/ModelBank.h"

namespace gen {
namespace {

Color rgb(float r, float g, float b) { return {r, g, b, 1}; }
// Third colour of every coat below, so a change here recolours the dark details of all the
// animals.
const Color kDark = rgb(0.08f, 0.07f, 0.07f);

// The clips of an animal on the shared land graph ("Animals/Graphs/Animal"): its Locomotion state
// blends Walk, Trot and Run at Vertical 1, 2 and 3, so each gait is made for `metresPerUnit` times that.
std::vector<Clip> landClips(const Animal& a, float metresPerUnit, std::vector<GaitClipInfo>* gaits = nullptr) {
    const float locomotion = 1.0f;
    // One cycle count, worked out at the Run speed, serves all three gaits. They are blended in
    // one state, and clips with different counts would mix strides at different phases.
    const int cycles = GaitCycles(a.rig, locomotion, metresPerUnit * 3);
    std::vector<Clip> c;
    c.push_back(IdleClip(a, "Idle", 2.0f));
    const std::pair<const char*, GaitKind> gaitNames[] = {{"Walk", GaitKind::Walk}, {"Trot", GaitKind::Trot}, {"Run", GaitKind::Run}};
    for (int i = 0; i < 3; ++i) {
        // With metresPerUnit 1.5 the gaits are made for 1.5, 3 and 4.5, matching Vertical 1, 2 and
        // 3.
        const float speed = metresPerUnit * static_cast<float>(i + 1);
        c.push_back(GaitClip(a, gaitNames[i].first, gaitNames[i].second, locomotion, speed, cycles));
        // The list is optional: it is passed when an entry is set up and left null when only the
        // clips are wanted.
        if (gaits) gaits->push_back({gaitNames[i].first, speed});
    }
    c.push_back(FallClip(a, "Fall", 0.6f));
    c.push_back(SwimClip(a, "Swim", 1.2f, 1));
    c.push_back(FlyClip(a, "Fly", 1.0f));
    c.push_back(BiteClip(a, "Attack", 0.8f, 1));
    c.push_back(SwipeClip(a, "DoubleAttack", 1.0f));
    c.push_back(CallClip(a, "Action", 1.5f));
    c.push_back(DeathClip(a, "Death", 1.5f));
    return c;
}

std::vector<Clip> swimmerClips(const Animal& a) {
    // No gait clips here, which is why the swimmers' entries leave their gaits empty.
    return {SwimClip(a, "Swim", 1.2f, 1),    SwimClip(a, "SwimFast", 0.8f, 1.6f), BiteClip(a, "Attack", 0.8f, 1),
            BiteClip(a, "DoubleAttack", 1.0f, 2), CallClip(a, "Action", 1.5f),      DeathClip(a, "Death", 1.5f)};
}

// Scene animals ("Animals/Graphs/SceneAnimal"): Idle, Run, Hurt, Dead; a bird's run is its flight.
std::vector<Clip> sceneClips(const Animal& a, float runSpeed, bool flies, std::vector<GaitClipInfo>* gaits = nullptr) {
    std::vector<Clip> c{IdleClip(a, "Idle", 1.0f)};
    if (flies) {
        // A flier's Run ignores runSpeed and records no gait, so its caller can pass 0.
        c.push_back(FlyClip(a, "Run", 0.6f));
    } else {
        c.push_back(GaitClip(a, "Run", GaitKind::Run, 0.6f, runSpeed, GaitCycles(a.rig, 0.6f, runSpeed)));
        if (gaits) gaits->push_back({"Run", runSpeed});
    }
    c.push_back(HitClip(a, "Hurt", 0.2f));
    c.push_back(DeathClip(a, "Dead", 1.0f));
    return c;
}

// The large creature: its 42 states play these (the graph maps each state to one of them).
std::vector<Clip> creatureClips(const Animal& a) {
    // The Walk and Run speeds, 2.5 and 6, are typed again in the Spinosaurus entry's gaits; change
    // both together. Step and Strafe are slower walks that the entry doesn't list.
    return {IdleClip(a, "Idle", 3.0f),
            SitClip(a, "Sit", 3.0f),
            GaitClip(a, "Walk", GaitKind::Walk, 1.2f, 2.5f, 1),
            GaitClip(a, "Run", GaitKind::Run, 0.8f, 6.0f, 1),
            GaitClip(a, "Step", GaitKind::Walk, 0.8f, 1.5f, 1),
            GaitClip(a, "Strafe", GaitKind::Walk, 1.0f, 1.0f, 1),
            BiteClip(a, "Attack", 1.0f, 1),
            EatClip(a, "Eat", 2.0f, false),
            EatClip(a, "Drink", 2.0f, true),
            LieDownClip(a, "ToSleep", 1.5f, false),
            LieDownClip(a, "Sleep", 4.0f, true),
            DeathClip(a, "Die", 2.5f)};
}

AnimalEntry land(std::string name, QuadrupedPlan plan, float metresPerUnit) {
    // The lambda copies the name and plan, because the entry lives on after this call's parameters
    // are gone.
    AnimalEntry e{.name = name, .graph = "Animals/Graphs/Animal", .make = [name, plan](float d) { return BuildQuadruped(name, plan, d); },
                  .clips = {}, .gaits = {}};
    // Called only for the speeds it adds to e.gaits; the clips themselves are dropped. It has to
    // follow the setting of make, since it needs a built animal to work on.
    landClips(e.build(), metresPerUnit, &e.gaits);
    // No gait list is passed, so making the clips again later can't add the speeds a second time.
    e.clips = [metresPerUnit](const Animal& a) { return landClips(a, metresPerUnit); };
    return e;
}

std::vector<AnimalEntry> makeBank() {
    std::vector<AnimalEntry> b;
    // The player's animals ("GameScene/Animal0..3") and the wild land creatures ("Enemy/<name>").
    b.push_back(land("Wolf",
                     {.radius = 0.35f, .length = 1.2f, .height = 0.9f, .legShare = 0.55f, .neckLength = 0.2f, .neckRise = 35, .headSize = 0.55f,
                      .snout = 0.8f, .tail = 0.38f, .tailThickness = 0.32f, .tailLift = -25, .ears = Ears::Pointed,
                      .coat = {rgb(0.42f, 0.44f, 0.5f), rgb(0.85f, 0.85f, 0.86f), kDark, rgb(0.9f, 0.9f, 0.9f)}},
                     1.5f));
    // A low, long body: legs of 0.35 * 0.6 = 0.21 m, partly sprawled, and a head radius of 0.75 *
    // 0.35 = 0.26 m. The smaller speed unit gives gaits at 1.2, 2.4 and 3.6.
    b.push_back(land("Crocodile",
                     {.radius = 0.35f, .length = 2.0f, .height = 0.6f, .legShare = 0.35f, .neckLength = 0.05f, .neckRise = 0,
                      .headSize = 0.75f, .snout = 1.3f, .tail = 0.42f, .tailThickness = 0.6f, .tailLift = -4, .sprawl = 0.35f, .bulk = 0.75f,
                      .ears = Ears::None, .coat = {rgb(0.24f, 0.36f, 0.18f), rgb(0.72f, 0.7f, 0.42f), kDark, rgb(0.9f, 0.9f, 0.8f)}},
                     1.2f));
    // Same shape and speeds as the Wolf, with only the back and belly colours changed. To keep the
    // two alike, change proportions in both.
    b.push_back(land("GreyWolf",
                     {.radius = 0.35f, .length = 1.2f, .height = 0.9f, .legShare = 0.55f, .neckLength = 0.2f, .neckRise = 35, .headSize = 0.55f,
                      .snout = 0.8f, .tail = 0.38f, .tailThickness = 0.32f, .tailLift = -25, .ears = Ears::Pointed,
                      .coat = {rgb(0.5f, 0.5f, 0.5f), rgb(0.78f, 0.76f, 0.72f), kDark, rgb(0.9f, 0.9f, 0.9f)}},
                     1.5f));
    // Fields left out keep the plan's defaults, here no sprawl and a bulk of 1. The legs come to
    // 0.6 * 1.2 = 0.72 m.
    b.push_back(land("Deer",
                     {.radius = 0.35f, .length = 1.3f, .height = 1.2f, .legShare = 0.6f, .neckLength = 0.32f, .neckRise = 55,
                      .headSize = 0.45f, .snout = 0.8f, .tail = 0.08f, .tailThickness = 0.3f, .tailLift = 30, .ears = Ears::Pointed,
                      .horns = Horns::Antlers, .hooves = true,
                      .coat = {rgb(0.62f, 0.42f, 0.25f), rgb(0.9f, 0.82f, 0.7f), kDark, rgb(0.92f, 0.88f, 0.78f)}},
                     1.5f));
    // Gets the same gait speeds as the Wolf on legs of only 0.42 * 0.4 = 0.168 m. The shares scale
    // with this plan's own box, so resizing the box resizes the parts.
    b.push_back(land("Rabbit",
                     {.radius = 0.2f, .length = 0.4f, .height = 0.4f, .legShare = 0.42f, .neckLength = 0.1f, .neckRise = 30,
                      .headSize = 0.7f, .snout = 0.3f, .tail = 0.06f, .tailThickness = 0.5f, .tailLift = 30, .bulk = 1.15f,
                      .ears = Ears::Long, .coat = {rgb(0.72f, 0.64f, 0.56f), rgb(0.95f, 0.93f, 0.9f), kDark, rgb(0.97f, 0.97f, 0.97f)}},
                     1.5f));
    // Short legs (0.4 * 0.9 = 0.36 m) under a torso made taller by the bulk factor. The tusks take
    // the accent colour, the last of the coat.
    b.push_back(land("Boar",
                     {.radius = 0.4f, .length = 1.2f, .height = 0.9f, .legShare = 0.4f, .neckLength = 0.08f, .neckRise = 5,
                      .headSize = 0.6f, .snout = 1.0f, .tail = 0.12f, .tailThickness = 0.12f, .tailLift = -40, .bulk = 1.15f,
                      .ears = Ears::Pointed, .horns = Horns::Tusks, .hooves = true,
                      .coat = {rgb(0.33f, 0.26f, 0.21f), rgb(0.48f, 0.38f, 0.31f), kDark, rgb(0.95f, 0.92f, 0.8f)}},
                     1.5f));
    b.push_back(land("Bear",
                     {.radius = 0.6f, .length = 1.8f, .height = 1.5f, .legShare = 0.45f, .neckLength = 0.1f, .neckRise = 15,
                      .headSize = 0.55f, .snout = 0.55f, .tail = 0.04f, .tailThickness = 0.25f, .tailLift = 0, .bulk = 1.1f,
                      .ears = Ears::Round, .coat = {rgb(0.36f, 0.24f, 0.15f), rgb(0.46f, 0.33f, 0.21f), kDark, rgb(0.9f, 0.9f, 0.9f)}},
                     1.5f));
    // The eagle walks on the land graph and flies.
    {
        // Set up by hand because land() takes only a quadruped plan. The wings span 3 * 0.7 = 2.1
        // m.
        const BirdPlan plan{.radius = 0.25f, .length = 0.7f, .height = 0.6f, .wingSpan = 3, .neck = 0.2f, .beak = 0.35f,
                            .hookedBeak = true, .legShare = 0.3f,
                            .coat = {rgb(0.38f, 0.25f, 0.14f), rgb(0.48f, 0.33f, 0.2f), kDark, rgb(0.95f, 0.95f, 0.92f)}};
        AnimalEntry e{.name = "Eagle", .graph = "Animals/Graphs/Animal", .make = [plan](float d) { return BuildBird("Eagle", plan, d); }, .clips = {}, .gaits = {}};
        // The 1.0 here and in the clips function below must stay equal, or the listed speeds (1, 2
        // and 3) would no longer match the clips.
        landClips(e.build(), 1.0f, &e.gaits);
        e.clips = [](const Animal& a) { return landClips(a, 1.0f); };
        b.push_back(e);
    }
    // Swimmers: the player's dolphin and the lake's fish.
    const std::pair<const char*, SwimmerPlan> swimmers[] = {
        {"Dolphin", {.radius = 0.4f, .length = 1.8f, .height = 0.8f, .dolphin = true, .dorsal = 1,
                     .coat = {rgb(0.35f, 0.45f, 0.58f), rgb(0.86f, 0.88f, 0.9f), kDark, rgb(0.5f, 0.6f, 0.7f)}}},
        {"Perch", {.radius = 0.25f, .length = 0.75f, .height = 0.5f, .dolphin = false, .dorsal = 1.2f,
                   .coat = {rgb(0.33f, 0.48f, 0.24f), rgb(0.9f, 0.85f, 0.6f), kDark, rgb(0.92f, 0.45f, 0.2f)}}},
        {"Carp", {.radius = 0.35f, .length = 1.05f, .height = 0.7f, .dolphin = false, .dorsal = 0.8f,
                  .coat = {rgb(0.6f, 0.45f, 0.2f), rgb(0.9f, 0.8f, 0.55f), kDark, rgb(0.8f, 0.55f, 0.3f)}}},
    };
    for (const auto& [name, plan] : swimmers) {
        // The lambda needs its own copies, since the plan refers into a local array that ends with
        // this function.
        const std::string n = name;
        const SwimmerPlan pl = plan;
        b.push_back({.name = n, .graph = "Animals/Graphs/Swimmer", .make = [n, pl](float d) { return BuildSwimmer(n, pl, d); }, .clips = swimmerClips, .gaits = {}});
    }
    // Scene animals and birds.
    {
        const QuadrupedPlan goat{.radius = 0.28f, .length = 1.0f, .height = 1.0f, .legShare = 0.55f, .neckLength = 0.22f, .neckRise = 50,
                                 .headSize = 0.55f, .snout = 0.6f, .tail = 0.08f, .tailThickness = 0.3f, .tailLift = 45,
                                 .ears = Ears::Floppy, .horns = Horns::Curved, .hooves = true,
                                 .coat = {rgb(0.86f, 0.83f, 0.76f), rgb(0.95f, 0.94f, 0.9f), kDark, rgb(0.45f, 0.4f, 0.35f)}};
        AnimalEntry e{.name = "Goat", .graph = "Animals/Graphs/SceneAnimal", .make = [goat](float d) { return BuildQuadruped("Goat", goat, d); }, .clips = {}, .gaits = {}};
        // As on land, this run only fills the gaits, with a single Run at 3.5. Keep that number
        // the same in the clips function below.
        sceneClips(e.build(), 3.5f, false, &e.gaits);
        e.clips = [](const Animal& a) { return sceneClips(a, 3.5f, false); };
        b.push_back(e);
    }
    {
        // A bird that stays on foot in its scene: sceneClips gets flies = false, so its Run is a
        // ground gait at 2.5 and its speed is listed.
        const BirdPlan goose{.radius = 0.25f, .length = 0.8f, .height = 0.9f, .wingSpan = 2.2f, .neck = 0.45f, .beak = 0.4f, .webbed = true,
                             .legShare = 0.25f, .coat = {rgb(0.55f, 0.5f, 0.45f), rgb(0.9f, 0.88f, 0.82f), kDark, rgb(0.2f, 0.2f, 0.2f)}};
        AnimalEntry e{.name = "Goose", .graph = "Animals/Graphs/SceneAnimal", .make = [goose](float d) { return BuildBird("Goose", goose, d); }, .clips = {}, .gaits = {}};
        sceneClips(e.build(), 2.5f, false, &e.gaits);
        e.clips = [](const Animal& a) { return sceneClips(a, 2.5f, false); };
        b.push_back(e);
    }
    {
        // Its Run is flight, hence the speed of 0 and the empty gaits, and no trial build is
        // needed here. The wings span 2.2 * 0.32 = 0.7 m.
        const BirdPlan pigeon{.radius = 0.12f, .length = 0.32f, .height = 0.25f, .wingSpan = 2.2f, .neck = 0.2f, .beak = 0.2f,
                              .legShare = 0.3f, .coat = {rgb(0.5f, 0.52f, 0.6f), rgb(0.66f, 0.67f, 0.73f), kDark, rgb(0.42f, 0.5f, 0.52f)}};
        b.push_back({.name = "Pigeon", .graph = "Animals/Graphs/SceneAnimal", .make = [pigeon](float d) { return BuildBird("Pigeon", pigeon, d); },
                     .clips = [](const Animal& a) { return sceneClips(a, 0, true); }, .gaits = {}});
    }
    {
        // Its clip set is a single Fly, so a graph that asks for Idle or Run can't be used with
        // this entry.
        const BirdPlan gull{.radius = 0.15f, .length = 0.45f, .height = 0.3f, .wingSpan = 3.2f, .neck = 0.15f, .beak = 0.35f, .webbed = true,
                            .legShare = 0.3f, .coat = {rgb(0.72f, 0.75f, 0.8f), rgb(0.97f, 0.97f, 0.97f), kDark, rgb(0.97f, 0.97f, 0.97f)}};
        b.push_back({.name = "Gull", .graph = "Animals/Graphs/Flyer", .make = [gull](float d) { return BuildBird("Gull", gull, d); },
                     .clips = [](const Animal& a) { return std::vector<Clip>{FlyClip(a, "Fly", 3.0f, 4, 0.5f)}; },
                     .gaits = {}});
    }
    {
        // The biped builder takes no plan, so the coat is all that can be set here; its
        // proportions aren't.
        const Coat rex{rgb(0.34f, 0.41f, 0.29f), rgb(0.7f, 0.65f, 0.5f), kDark, rgb(0.78f, 0.36f, 0.2f)};
        AnimalEntry e{.name = "Spinosaurus", .graph = "Animals/Graphs/Spinosaurus", .make = [rex](float d) { return BuildBiped("Spinosaurus", rex, d); },
                      .clips = creatureClips, .gaits = {{"Walk", 2.5f}, {"Run", 6.0f}}};
        b.push_back(e);
    }
    return b;
}
}  // namespace

const std::vector<AnimalEntry>& AnimalBank() {
    // Built on the first call and never changed after, so references and pointers into it last
    // until the program ends. Callers that arrive together at first wait for the one build.
    static const std::vector<AnimalEntry> bank = makeBank();
    return bank;
}

// The name must match exactly, including case. The result is null for an unknown name; otherwise
// it points into the bank and must not be deleted.
const AnimalEntry* FindAnimal(const std::string& name) {
    for (const AnimalEntry& e : AnimalBank())
        if (e.name == name) return &e;
    return nullptr;
}

}  // namespace gen
