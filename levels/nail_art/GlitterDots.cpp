/*
 * Scatters twinkling dots over a node and shows or hides those that a probe rectangle touches.
 * build() turns each point of a table into a sprite with a random picture, tint and endless
 * twinkle, and lists it in _sprites; showUnder() later walks that list. The two work on separate
 * properties: the twinkle changes rotation, opacity and, for some dots, scale, while showUnder()
 * changes just the visible flag. A dot is therefore seen when it has been switched on and its
 * twinkle is in a visible phase. build() has to run first, as showUnder() finds nothing before it.
 */
#include "levels/nail_art/GlitterDots.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Random.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "kit/Helpers.h"

using namespace engine;

namespace {

constexpr const char* kDotPattern = "Particle_Dot_%d.png";

// The twinkle of one dot: its durations and angles are drawn once, when the dot is built.
constexpr float kWaitMin = 1.f, kWaitMax = 3.f;
constexpr float kPauseMin = 0.3f, kPauseMax = 0.7f;
constexpr float kTurnMin = 1.f, kTurnMax = 2.f;
// Angles are drawn from -50 to 50 degrees, so a dot may turn either way.
constexpr float kAngleMax = 50.f;
constexpr float kFadeA = 1.f;
constexpr float kFullScale = 1.f, kHalfScale = 0.5f;

// Maps a random fraction linearly onto the range: 0.25 between 1 and 3 gives 1.5.
float between(float lo, float hi) { return lo + (hi - lo) * random01(); }

// The dot tables: points of the nails in design units.
const std::array<engine::Vec2, 222> kHandDots = {{
    {73, 304}, {119, 328}, {121, 300}, {86, 232}, {140, 388}, {85, 209}, {119, 262}, {67, 337}, {140, 351},
    {63, 397}, {141, 290}, {129, 201}, {69, 194}, {86, 246}, {138, 192}, {87, 317}, {91, 348}, {99, 312},
    {62, 354}, {97, 289}, {61, 224}, {132, 400}, {72, 366}, {94, 265}, {107, 184}, {77, 184}, {98, 192},
    {246, 560}, {280, 622}, {257, 407}, {264, 562}, {253, 608}, {307, 458}, {235, 481}, {257, 633},
    {229, 520}, {328, 575}, {267, 604}, {239, 445}, {241, 513}, {304, 531}, {231, 595}, {277, 639},
    {246, 654}, {303, 476}, {334, 540}, {279, 500}, {310, 485}, {269, 523}, {322, 504}, {282, 406},
    {317, 605}, {291, 447}, {283, 431}, {243, 462}, {234, 669}, {262, 622}, {306, 658}, {267, 673},
    {252, 442}, {246, 523}, {238, 544}, {235, 497}, {305, 424}, {448, 665}, {476, 668}, {447, 617},
    {495, 600}, {525, 689}, {513, 740}, {428, 640}, {492, 637}, {470, 721}, {514, 642}, {454, 734},
    {531, 616}, {456, 710}, {457, 676}, {455, 583}, {446, 768}, {540, 650}, {473, 534}, {520, 546},
    {464, 600}, {443, 744}, {489, 654}, {477, 780}, {492, 675}, {470, 552}, {535, 530}, {484, 513},
    {515, 657}, {502, 695}, {468, 523}, {511, 583}, {480, 746}, {453, 526}, {527, 650}, {486, 569},
    {509, 788}, {512, 702}, {454, 757}, {520, 519}, {525, 755}, {595, 509}, {609, 576}, {652, 424},
    {648, 368}, {661, 559}, {587, 388}, {583, 480}, {650, 571}, {646, 413}, {672, 451}, {592, 600},
    {636, 572}, {618, 492}, {644, 618}, {600, 539}, {651, 528}, {636, 365}, {597, 464}, {637, 381},
    {617, 432}, {673, 377}, {603, 482}, {625, 547}, {615, 621}, {597, 621}, {677, 428}, {649, 494},
    {675, 467}, {673, 589}, {586, 558}, {665, 577}, {651, 447}, {652, 470}, {664, 477}, {653, 435},
    {613, 543}, {607, 527}, {596, 434}, {677, 411}, {617, 564}, {596, 588}, {637, 430}, {656, 549},
    {674, 624}, {665, 541}, {686, 402}, {656, 612}, {607, 424}, {610, 454}, {497, 532}, {232, 650},
    {275, 566}, {234, 417}, {306, 445}, {270, 476}, {287, 595}, {324, 429}, {80, 344}, {64, 381}, {62, 321},
    {88, 300}, {122, 342}, {112, 347}, {87, 393}, {96, 337}, {114, 391}, {104, 402}, {124, 316}, {119, 359},
    {111, 308}, {331, 632}, {317, 666}, {331, 552}, {293, 548}, {309, 642}, {278, 548}, {280, 682},
    {307, 563}, {311, 574}, {262, 651}, {279, 662}, {296, 676}, {233, 624}, {259, 573}, {262, 547},
    {460, 792}, {463, 741}, {498, 786}, {479, 710}, {440, 758}, {530, 740}, {488, 736}, {441, 684},
    {462, 657}, {499, 760}, {527, 723}, {471, 688}, {489, 691}, {536, 765}, {526, 709}, {500, 727},
    {535, 695}, {537, 706}, {463, 780}, {670, 526}, {658, 517}, {593, 526}, {688, 610}, {625, 602},
    {649, 592}, {660, 597}, {630, 637}, {596, 633}, {685, 505}, {625, 523}, {687, 568}, {679, 542},
    {644, 556},
}};

// The array size is part of the type, here and in the hand table. Too many points will not
// compile, but too few leave default points at the end that build() would place like real ones, so
// change the number together with the rows.
const std::array<engine::Vec2, 128> kFeetDots = {{
    {135, 503}, {185, 644}, {237, 620}, {185, 631}, {237, 651}, {127, 590}, {152, 548}, {230, 632},
    {188, 662}, {206, 548}, {180, 500}, {140, 615}, {166, 537}, {139, 638}, {231, 678}, {239, 600},
    {209, 511}, {204, 602}, {222, 658}, {136, 516}, {132, 549}, {158, 654}, {169, 613}, {194, 560},
    {209, 576}, {191, 502}, {212, 522}, {198, 522}, {218, 566}, {168, 559}, {185, 682}, {193, 574},
    {179, 528}, {236, 575}, {130, 676}, {154, 514}, {188, 597}, {218, 602}, {200, 662}, {153, 673},
    {315, 613}, {335, 646}, {312, 642}, {353, 700}, {332, 693}, {300, 660}, {363, 625}, {325, 660},
    {350, 617}, {351, 656}, {366, 650}, {327, 626}, {351, 680}, {357, 636}, {302, 701}, {335, 602},
    {312, 629}, {362, 709}, {318, 652}, {324, 683}, {333, 712}, {303, 611}, {323, 639}, {303, 679},
    {310, 664}, {317, 704}, {311, 690}, {361, 612}, {438, 590}, {468, 532}, {449, 602}, {418, 608},
    {417, 570}, {460, 577}, {422, 539}, {425, 561}, {473, 575}, {444, 571}, {455, 587}, {471, 598},
    {445, 528}, {423, 595}, {456, 540}, {432, 618}, {434, 530}, {446, 619}, {457, 554}, {445, 554},
    {431, 578}, {432, 603}, {435, 550}, {530, 548}, {534, 529}, {557, 507}, {551, 538}, {526, 510},
    {572, 551}, {531, 476}, {544, 549}, {563, 517}, {576, 505}, {528, 489}, {544, 502}, {567, 486},
    {555, 485}, {551, 471}, {567, 540}, {572, 473}, {555, 552}, {575, 532}, {561, 476}, {544, 516},
    {573, 521}, {634, 423}, {643, 396}, {664, 380}, {667, 418}, {656, 397}, {650, 367}, {655, 409},
    {642, 381}, {651, 387}, {652, 426}, {635, 406}, {636, 370}, {667, 407}, {662, 369}, {669, 396},
}};

/// Form A grows to full size as it fades in and shrinks to half as it fades out; form B only
/// fades, so in the hand (start scale 0) it stays invisible for good.
Action* twinkle() {
    // The lowest random bit picks the form, which the dot then keeps.
    const bool formA = (random32() & 1u) != 0;
    const float wait = between(kWaitMin, kWaitMax);
    const float pause = between(kPauseMin, kPauseMax);
    // The two turns are independent and need not cancel out: 30 degrees in and -10 out leave the
    // dot 20 degrees further round after each cycle.
    const float turnIn = between(kTurnMin, kTurnMax), angleIn = between(-kAngleMax, kAngleMax);
    const float turnOut = between(kTurnMin, kTurnMax), angleOut = between(-kAngleMax, kAngleMax);
    // Form A: the scale changes take their own times, the fades 1 s; form B: the fades take them.
    const float changeIn = between(kTurnMin, kTurnMax), changeOut = between(kTurnMin, kTurnMax);
    FiniteTimeAction* in = nullptr;
    FiniteTimeAction* out = nullptr;
    // A Spawn lasts as long as its longest part. With turnIn = 1.4 and changeIn = 1.8 the whole
    // step takes 1.8 s, although the fade is over after 1 s.
    if (formA) {
        in = Spawn::create(RotateBy::create(turnIn, angleIn), ScaleTo::create(changeIn, kFullScale),
                           FadeIn::create(kFadeA));
        // The shrink ends at half size, so from the second cycle on the dot grows from 0.5 and not
        // from its start scale.
        out = Spawn::create(RotateBy::create(turnOut, angleOut), ScaleTo::create(changeOut, kHalfScale),
                            FadeOut::create(kFadeA));
    } else {
        in = Spawn::create(RotateBy::create(turnIn, angleIn), FadeIn::create(changeIn));
        // Without a scale action a form B dot keeps the scale that build() gave it.
        out = Spawn::create(RotateBy::create(turnOut, angleOut), FadeOut::create(changeOut));
    }
    // One cycle is wait, in, pause and out. With each part between its limits that is 1 + 1 + 0.3
    // + 1 = 3.3 s at least and 3 + 2 + 0.7 + 2 = 7.7 s at most.
    return RepeatForever::create(
        Sequence::create(DelayTime::create(wait), in, DelayTime::create(pause), out));
}

}  // namespace

// The span refers to the static table without copying it, so it stays valid while the program
// runs.
std::span<const Vec2> GlitterDots::handTable() { return kHandDots; }
std::span<const Vec2> GlitterDots::feetTable() { return kFeetDots; }

void GlitterDots::build(Node* parent, std::span<const Vec2> table, float startScale) {
    // Points beyond kMaxDots are dropped, which also keeps _count from passing that limit. The
    // points are stored even when there is no parent to put dots on.
    _points.assign(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(std::min(table.size(), kMaxDots)));
    _count = 0;
    if (!parent) return;
    // Each picture is looked up once; the other dots share its texture.
    std::array<Texture2D*, kPictureCount> pictures{};
    for (const Vec2& at : _points) {
        const int n = randomInt(1, kPictureCount);
        // A reference into the cache, so that assigning to picture below fills the slot: n = 3
        // uses slot 2.
        Texture2D*& picture = pictures[static_cast<size_t>(n - 1)];
        Sprite* dot = picture ? Sprite::createWithTexture(picture) : Sprite::create(getFormatedString(kDotPattern, n));
        // A picture that cannot be loaded costs just this point. Its slot stays null, so the next
        // dot with that number tries again. Since _sprites has no gaps, its indices may then
        // differ from those of _points.
        if (!dot) continue;
        picture = dot->getTexture();
        dot->setPosition(at);
        parent->addChild(dot, kDotZ);
        dot->setScale(startScale);
        // Dots start hidden and wait for showUnder(), while their twinkle is already set going
        // below.
        dot->setVisible(false);
        // Both ends of the random range can come up, hence the size minus 1; kTints must not be
        // empty.
        dot->setColor(kTints[static_cast<size_t>(randomInt(0, static_cast<int>(kTints.size()) - 1))]);
        dot->runAction(twinkle());
        _sprites[_count++] = dot;
    }
}

// Dots outside the probe keep their state, so repeated calls along a path add up. The probe has to
// be in the parent's coordinates, as the dots' boxes and positions are.
void GlitterDots::showUnder(const Rect& probeBox, bool show) {
    for (size_t i = 0; i < _count; ++i) {
        Sprite* dot = _sprites[i];
        Rect box = dot->getBoundingBox();
        // A dot scaled to 0 has no area to hit, so its bare position is tested instead. A dot at
        // {73, 304} is then found by a probe spanning x 60 to 80 and y 300 to 310, even before it
        // has grown.
        if (dot->getScaleX() == 0.f || dot->getScaleY() == 0.f) box = Rect(dot->getPosition(), Size(0.f, 0.f));
        if (probeBox.intersectsRect(box)) dot->setVisible(show);
    }
}
