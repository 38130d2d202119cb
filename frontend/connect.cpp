/*
 * Runs the network matchmaking screen one frame at a time. ConnectFrame draws the backdrop and
 * advances the state machine (StateStep). Exchange then sends this side's ConnectPacket and stores
 * the peer's newest checked packet in ConnectScreen.receive, which the states read on the next
 * frame. All state lives in the single ConnectScreenRecord and the global ConnectState.
 * ConnectInit must run before the first frame, because it creates the fonts, text inputs and
 * pictures and builds the send packet; ConnectEnd releases them and closes the socket. Once error
 * is set, StateStep, Exchange and the timeout check stop, and only the error box runs until the
 * player leaves.
 */
#include "frontend/connect.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/bgm_selector.h"
#include "foundation/button_guide.h"
#include "foundation/car_texts.h"
#include "foundation/course_logos.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/number_plate.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "frontend/course_select.h"
#include "frontend/setting.h"
#include "platform/kit.h"
#include "race/race_datagram.h"
#include "race/race_settings.h"

int ConnectState = -1;
ConnectScreenRecord ConnectScreen;

namespace {

ConnectScreenRecord& S() { return ConnectScreen; }

const int kWhite = 0, kYellow = 1;

// Only kYellow gives yellow; any other value draws white.
int Colour(int which) { return which == kYellow ? MakeScreenColor(255, 255, 0) : MakeScreenColor(255, 255, 255); }

void Text(int x, int y, int font, int colour, const char* text) {
  DrawTextFormattedWithFont(x, y, Colour(colour), font, "%s", text);
}

int DrawRoll() { return GetRandomUpTo(100); }

// ---- the text box and the bars ------------------------------------------------------

// The box opens while its counter falls by 20 a frame; true once it is open.
bool OpenBox(int* counter, int top, int bottom) {
  // At the start value 280 the box runs from w/2+20 to w/2-20, so its edges are crossed. Fourteen
  // calls of minus 20 bring the counter to 0 and the full 520-pixel width, and std::max keeps it
  // at 0 on later calls.
  const int w = S().width;
  DrawTextBox(w / 2 - 260 + *counter, top, w / 2 + 260 - *counter, bottom);
  *counter = std::max(*counter - 20, 0);
  return *counter <= 0;
}

// Puts the text box, tint, slide and scroll back to their start values, so the next YesNoBars call
// slides the bars in again from -700. ConfirmAddress calls this after each decision.
void ResetBars() {
  ConnectScreenRecord& s = S();
  s.box = 280;
  s.anim.boxTint = 255;
  s.anim.boxTintFalling = 0;
  s.anim.slide = -700;
  s.anim.scroll = 0;
  for (double& z : s.anim.barScale) z = 0.3;
}

// The Yes / No bars as the arcade draws its route bars; true once they have
// slid in (their keys count).
bool YesNoBars() {
  ConnectScreenRecord& s = S();
  const int h = s.height, slide = s.anim.slide;
  SetDrawBlend(BlendAdd, s.anim.glowAlpha);
  DrawImageRotated(slide + 250, h - slide - 60, 0.9, 0.0, s.shared.menuBack, 1, 0);
  SetDrawBlend(BlendNone, 255);
  const int bars[2] = {s.yes, s.no};
  DrawBarMenuBars(s.anim, h, bars, 2);
  DrawBarMenuBox(s.anim, s.shared, h);
  DrawBarMenuArrows(s.anim, s.shared, h);
  ButtonGuideSelectDecideBack(h - 30);
  // The slide rises from -700 by 50 a frame, so 14 frames pass before the bar steps run and
  // ConfirmAddress reads any key.
  if (slide < 0) {
    s.anim.slide = std::min(slide + 50, 0);
    return false;
  }
  StepBarMenuBars(s.anim, 2, s.yesNo, 0.7);
  StepBarMenuTint(s.anim);
  StepBarMenuScroll(s.anim, s.yesNo);
  return true;
}

// ConnectFrame returns ScreenBack at the end of this same frame.
void Leave() {
  ConnectState = -1;
  RequestMenuSound(SoundCancel);
}

// Resets the box and slide so ShowConnectError first opens its box (14 frames) and then slides (14
// more). Keys count only from about the 28th frame. Exchange still runs for the rest of a frame in
// which StateStep sets the error.
void ShowError() {
  ConnectScreenRecord& s = S();
  s.error = 1;
  s.box = 280;
  s.anim.boxTint = 255;
  s.anim.slide = -700;
}

// ---- the address entry (state 1) ---------------------------------------------------------

const char* const kTypedSoFar[4] = {"   .   .   .   ", "%3d.   .   .   ", "%3d.%3d.   .   ", "%3d.%3d.%3d.   "};

// Clears the stored address, octet texts and values. The text inputs keep whatever the player
// typed.
void ClearAddress() {
  ConnectScreenRecord& s = S();
  s.peer = Ipv4Address{};
  std::memset(s.octetText, 0, sizeof s.octetText);
  std::memset(s.octetValue, 0, sizeof s.octetValue);
}

// The typed octet k: its value, or -1 above 255 (refused: the player types it again).
int OctetValue(const char* text) {
  const int v = std::atoi(text);  // at most three digits: 0..999
  // An empty input reads as 0 through atoi, so a blank octet is accepted as 0.
  return v > 255 ? -1 : v;
}

void TypeOctets() {
  ConnectScreenRecord& s = S();
  const int w = s.width, h = s.height;
  Text(w / 2 - 240, h / 2 - 20, s.font16, kWhite, "接続したいパソコンのIPアドレスを入力してください。");
  Text(w / 2 - 200, h / 2, s.font16, kYellow, "Enter：次の桁へ　Escape：メニューへ戻る");
  // Two steps per octet: for example, octetStep 5 gives k 2, the third octet, being typed. Octet
  // step 4 focused that input on the frame before.
  const int k = s.octetStep / 2;
  if (s.octetStep % 2 == 0) {  // the next input takes the focus and is drawn at once
    FocusTextInput(s.inputs[k]);
    ++s.octetStep;
  }
  const int* v = s.octetValue;
  // The format shows only the k octets already accepted; extra arguments go unused. For k 2 it
  // prints the first two values, and the input is drawn 90 pixels to the right.
  DrawTextFormattedWithFont(w / 2 - 70, h / 2 + 20, Colour(kWhite), s.font16, kTypedSoFar[k], v[0], v[1], v[2]);
  DrawTextInput(w / 2 - 70 + 45 * k, h / 2 + 20, s.inputs[k]);
  // State 2 leaves to the menu, state 1 finishes the octet, and any other value keeps typing.
  const int state = GetTextInputState(s.inputs[k]);
  if (state == 2) {
    FocusTextInput(-1);
    Leave();
    return;
  }
  if (state != 1) return;
  char text[4] = {};
  CopyTextInput(s.inputs[k], text);
  const int value = OctetValue(text);
  if (value < 0) {
    RequestMenuSound(SoundCancel);
    FocusTextInput(s.inputs[k]);  // typed again; the text stays for the player to mend
    return;
  }
  // Copies all 4 bytes, terminator included.
  std::memcpy(s.octetText[k], text, sizeof text);
  s.octetValue[k] = value;
  RequestMenuSound(SoundOk);
  // The step goes from odd to even, so the next frame focuses the next input. After the fourth
  // octet the step reaches 8 and the address is assembled.
  ++s.octetStep;
  if (s.octetStep >= 8) {
    FocusTextInput(-1);
    for (int i = 0; i < 4; ++i) s.peer.octet[i] = static_cast<unsigned char>(s.octetValue[i]);
    s.addressStep = 2;
    s.yesNo = 0;
  }
}

void ConfirmAddress() {
  ConnectScreenRecord& s = S();
  const int w = s.width, h = s.height;
  const unsigned char* a = s.peer.octet;
  Text(w / 2 - 190, h / 2 - 20, s.font16, kWhite, "このIPアドレスに接続します。");
  DrawTextFormattedWithFont(w / 2 - 190, h / 2, Colour(kWhite), s.font16, "アドレス：%d.%d.%d.%d", a[0], a[1], a[2],
                            a[3]);
  // Keys count only once the bars have fully slid in.
  if (!YesNoBars()) return;
  if (ActionPressed(ActionLeft) || ActionPressed(ActionRight)) {
    s.yesNo ^= 1;
    RequestMenuSound(SoundSelect);
  } else if (ActionPressed(ActionAccel)) {
    // 0.0.0.0, the broadcast and multicast addresses are no peer: typed again.
    const bool yes = s.yesNo == 0 && IsConnectableAddress(s.peer);
    // Yes on an address that cannot be connected plays the cancel sound; No plays OK and returns
    // to typing.
    RequestMenuSound(yes || s.yesNo == 1 ? SoundOk : SoundCancel);
    if (yes) {
      // Search begins on the next frame: state 2 opens the socket.
      s.addressStep = 3;
      ConnectState = 2;
    } else {
      s.addressStep = 1;
      ClearAddress();  // the inputs keep their text
    }
    // Step 0 refocuses the first input when typing resumes, and ResetBars makes a later confirm
    // slide in afresh.
    s.octetStep = 0;
    ResetBars();
  } else if (ActionPressed(ActionBrake)) {
    Leave();
  }
}

void EnterAddress() {
  ConnectScreenRecord& s = S();
  const int h = s.height;
  // The header slides in from -700 in steps of 50. ConnectFrame draws it at -headerSlide.
  if (s.headerSlide < 0) s.headerSlide = std::min(s.headerSlide + 50, 0);
  if (!OpenBox(&s.box, h / 2 - 40, h / 2 + 50)) return;
  if (s.addressStep == 1) {
    TypeOctets();
  } else if (s.addressStep == 2) {
    ConfirmAddress();
  }
}

// ---- the search (state 2) --------------------------------------------------------------------

void CloseSocket() {
  // Resetting to -1 makes a second call do nothing.
  ConnectScreenRecord& s = S();
  if (s.socket >= 0) DeleteHandle(s.socket);
  s.socket = -1;
}

void SearchRival() {
  ConnectScreenRecord& s = S();
  const int w = s.width, h = s.height;
  // The socket opens in one frame, and the search text starts on the next. Exchange already sends
  // from this state once the socket is open.
  if (s.searchStep == 0) {
    s.socket = OpenUdpSocket(ConnectPort);
    if (s.socket < 0) {  // the port is taken (another copy runs on this PC): no search can succeed
      ShowError();
      return;
    }
    s.searchStep = 1;
    return;
  }
  if (s.searchStep == -1) {
    CloseSocket();
    ConnectState = -1;
    return;
  }
  if (!OpenBox(&s.box, h / 2 - 40, h / 2 + 50)) return;
  // The peer's packets carry status 1 (BuildSendPacket sets it). receive stays zeroed until
  // Exchange stores a checked one.
  if (s.receive.status != 1) {
    Text(w / 2 - 130, h / 2 - 20, s.font16, kWhite, "ライバルを検索しています。");
    ButtonGuideIcon(w / 2 - 80, h / 2 + 20, 0.16, ButtonIconBrake);
    Text(w / 2 - 50, h / 2 + 10, s.font16, kWhite, "メニューへ戻る");
    if (ActionPressed(ActionBrake)) {
      // The next frame closes the socket and leaves; Exchange still sends once more this frame.
      s.searchStep = -1;
      RequestMenuSound(SoundCancel);
      s.box = 280;
      s.anim.slide = -700;
    }
    return;
  }
  Text(w / 2 - 130, h / 2 - 20, s.font16, kWhite, "ライバルが見つかりました！");
  // The found message stays for 120 frames while packets keep flowing, then state 3 starts the
  // role exchange.
  if (++s.found >= ConnectFoundFrames) {
    ConnectState = 3;
    s.box = 280;
  }
}

// ---- the role exchange and the player display (states 3 and 10) -------------------------

// The peer's car, checked on receipt, as the race reads it.
void TakePeerCar() {
  // The whole record is reset first, so no field of an earlier opponent survives. The peer races
  // as a generic driver with characterId -1 and level 0.
  const ConnectPacket& p = S().receive;
  OpponentCarRecord& o = OpponentCar;
  o = OpponentCarRecord{};
  CopyFittedText(o.name, ConnectNameBytes, p.playerName, ConnectNameBytes);
  o.characterId = -1;
  o.genericDriver = 1;
  o.driverRank = p.driverRank;
  o.carId = p.carId;
  FromDressUp(&o, ToDressUp(p));
  o.level = 0;
  o.powerLevel = p.powerLevel;
  o.bodyLevel = p.bodyLevel;
  o.steerLevel = p.steerLevel;
  o.maintenanceLevel = p.maintenanceLevel;
  CopyPlateText(o.plate.placeName, p.plates[0]);
  CopyPlateText(o.plate.classNumber, p.plates[1]);
  CopyPlateText(o.plate.hiragana, p.plates[2]);
  CopyPlateText(o.plate.serial, p.plates[3]);
}

// Both ready: the peer's car, and on the other side the chooser's choice.
void StartRace() {
  // The chooser keeps the RaceRequest its own course select filled. Only the other side copies the
  // peer's course, direction, time of day and track, and its own handling setting from state 7 or
  // 9.
  ConnectScreenRecord& s = S();
  const ConnectPacket& p = s.receive;
  TakePeerCar();
  RaceRequest.storyChapter = 0;
  RaceRequest.network = 1;
  RaceRequest.mode = -1;
  RaceRequest.peerAddress = s.peer;
  if (!s.role.chooser) {
    RaceRequest.course = p.course;
    RaceRequest.direction = p.direction;
    RaceRequest.timeOfDay = p.timeOfDay;
    RaceRequest.startSideSwap = 0;
    BgmSelection.track = p.bgmTrack;  // the chooser's track number in the own album
    RaceRequest.bgmAlbum = BgmSelection.album;
    RaceRequest.bgmTrack = BgmSelection.track;
    RaceRequest.handlingSetting = SettingState.value;
  }
  // This frame's packet still goes out here; the race sends it on until it
  // hears the peer's race, for a peer that has not seen this side ready yet.
  static_assert(ConnectPacketBytes == ReadyPacketBytes);
  EncodeConnectPacket(s.send, RaceRequest.readyPacket);
  RaceRequest.readyPacketSize = ConnectPacketBytes;
  // ConnectFrame now returns ScreenRaceRequested; Exchange still sends this frame's packet once
  // before returning.
  ConnectState = 11;
}

// Own player on the left, peer on the right, with the course logo following the peer's newest
// course and select step.
void DrawPlayers() {
  ConnectScreenRecord& s = S();
  const int w = s.width, h = s.height;
  const ConnectPacket& p = s.receive;
  DrawTextBox(10, h / 2 - 50, w / 2 - 50, h / 2 + 50);
  DrawTextBox(w / 2 + 50, h / 2 - 50, w - 10, h / 2 + 50);
  Text(20, h / 2 - 32, s.font56, kWhite, s.send.playerName);
  Text(w / 2 + 70, h / 2 - 32, s.font56, kWhite, p.playerName);
  FormatCarText(s.send.carId, 0, 0, 0, 0, 0, 0);
  Text(20, h / 2 + 22, s.font16, kWhite, carNameText);
  FormatCarText(p.carId, 0, 0, 0, 0, 0, 0);
  Text(w / 2 + 70, h / 2 + 22, s.font16, kWhite, carNameText);
  // A peer course outside 0..13 is passed as -1 to GetRouteKind and DrawCourseLogo.
  const int course = p.course >= 0 && p.course < 14 ? p.course : -1;
  DrawCourseLogo(p.selectStep, course, p.direction + 2 * GetRouteKind(course), w / 2, h / 2 - 100, 1.0);
  TickCourseLogo(p.selectStep);
  DrawImageRotated(w / 2, h / 2, 0.3, 0.0, s.vs2, 1, 0);
  DrawImageRotated(w / 2, h / 2, 0.3, 0.0, s.vs1, 1, 0);
}

// A peer whose course-select step contradicts our role also believes itself
// the chooser (it sent step 6), or the other side (ready without step 6).
bool RoleConflict() {
  const ConnectPacket& p = S().receive;
  return S().role.chooser ? p.selectStep == 6 : (p.ready >= 1 && p.selectStep != 6);
}

void FetchRivalInfo() {
  ConnectScreenRecord& s = S();
  ConnectRole& r = s.role;
  const int w = s.width, h = s.height;
  // First frame of state 3, on both sides: opens the course select, starts a fresh role with a new
  // roll and sends it with heard 0. The exchange begins on the next frame.
  if (ConnectState == 3 && !s.courseSelectOpen) {
    CourseSelectInit();  // network mode: RaceRequest starts afresh with the network flag
    s.courseSelectOpen = 1;
    ResetCourseLogo(0);
    r = ConnectRole{};
    r.roll = DrawRoll();
    s.send.roleRoll = r.roll;
    s.send.heardFlag = 0;
    return;
  }
  if (ConnectState == 3) {
    // lastReceive is still last frame's result, because Exchange runs after StateStep, which
    // matches StepConnectRole's heardLastFrame.
    StepConnectRole(r, s.receive.roleRoll, s.receive.heardFlag, s.lastReceive > 0, DrawRoll);
    s.send.roleRoll = r.roll;
    s.send.heardFlag = r.heard;
    // While the exchange runs, only the box opens; its text appears once the role's box counter
    // reaches 0.
    if (r.fetchStep == 1) {
      DrawTextBox(w / 2 - 260 + r.box, h / 2 - 40, w / 2 + 260 - r.box, h / 2 + 50);
      if (r.box <= 0) Text(w / 2 - 150, h / 2 - 20, s.font16, kWhite, "ライバルの情報を取得しています。");
      return;
    }
    DrawTextBox(w / 2 - 260 + r.box, h / 2 - 40, w / 2 + 260 - r.box, h / 2 + 50);
    if (!ConnectRoleSettled(r)) return;
  } else if (RoleConflict()) {
    ShowError();
    return;
  }
  DrawPlayers();
  // State 10 waits here until the peer reports ready; StartRace then ends the screen.
  if (ConnectState == 10) {
    DrawImageRotated(w / 2, h / 2 + 100, 0.8, 0.0, s.over, 1, 0);
    if (s.receive.ready >= 1) StartRace();
    return;
  }
  if (r.chooser) {
    DrawImageRotated(w / 2, h / 2 + 100, 0.8, 0.0, s.flag, 1, 0);
    ButtonGuideIcon(w / 2 + 280, h / 2 + 100, 0.16, ButtonIconAccel);
  } else {
    DrawImageRotated(w / 2, h / 2 + 80, 0.8, 0.0, s.flag2, 1, 0);
    DrawImageRotated(w / 2, h / 2 + 120, 0.8, 0.0, s.flag3, 1, 0);
    ButtonGuideIcon(w / 2 + 290, h / 2 + 100, 0.16, ButtonIconAccel);
  }
  if (ActionPressed(ActionAccel)) {
    RequestMenuSound(SoundOk);
    // The chooser goes to the course select (4), the other side to the handling setting (7).
    ConnectState = r.chooser ? 4 : 7;
  }
}

// ---- the choices (states 4 to 9) -------------------------------------------------------------

// The course select's choice into the packet, after every one of its frames.
void CopyChoice() {
  // Runs after every course-select frame, so a peer in state 10 draws the chooser's current logo
  // and step.
  ConnectPacket& p = S().send;
  p.course = RaceRequest.course;
  p.direction = RaceRequest.direction;
  p.timeOfDay = RaceRequest.timeOfDay;
  p.bgmTrack = BgmSelection.track;
  p.selectStep = CourseSelect.step;
}

void StateStep() {
  ConnectScreenRecord& s = S();
  switch (ConnectState) {
    case 1: EnterAddress(); break;
    case 2: SearchRival(); break;
    case 3:
    case 10: FetchRivalInfo(); break;
    // State 4 passes to 5 in a single frame.
    case 4: ConnectState = 5; break;
    case 5: {
      const ScreenOutcome course = CourseSelectFrame();
      CopyChoice();
      if (course == ScreenDone) ConnectState = 6;
      break;
    }
    case 6:
      // The chooser's ready counts up here, while the other side sets it to 1 in states 7 and 9.
      // The peer's checks need ready >= 1.
      s.send.ready += 1;
      TipLineFont = s.font16;
      ConnectState = 10;
      break;
    case 7:
      if (SelectedCarAllowsSetting()) {
        SettingInit(s.width, s.height);
        s.settingOpen = 1;
        ConnectState = 8;
      } else {
        SettingState.value = 7;  // no setting offered: the neutral handling
        s.send.ready = 1;
        ConnectState = 10;
      }
      break;
    case 8:
      SettingFrame(0);
      if (SettingState.result == 1) {
        ConnectState = 9;
      } else if (SettingState.result == -1) {
        // Brake cannot leave a matchmaking the peer waits on: the gauge opens again.
        SettingEnd();
        SettingInit(s.width, s.height);
      }
      break;
    case 9:
      SettingEnd();
      s.settingOpen = 0;
      s.send.ready = 1;
      ConnectState = 10;
      break;
    default: break;
  }
}

// ---- the exchange of packets ---------------------------------------------------------------------

void Exchange() {
  ConnectScreenRecord& s = S();
  // From state 2 on, the frame that reaches 11 included: the side that became
  // ready last has sent its ready packet only once before it.
  if (s.socket < 0 || ConnectState < 2) return;
  unsigned char bytes[ConnectPacketBytes];
  EncodeConnectPacket(s.send, bytes);
  s.lastSend = SendUdpDatagram(s.socket, s.peer, ConnectPort, bytes, ConnectPacketBytes);
  if (ConnectState == 11) return;  // decided: nothing read now can change the race
  ConnectPacket newest{};
  // Reads at most NetDrainLimit waiting datagrams from the typed peer and keeps the newest
  // accepted one. Dropped datagrams add to refused.
  const ConnectReceipt got = ReceiveNewestConnectPacket(s.socket, s.peer, NetDrainLimit, &newest);
  s.refused += got.refused;
  // Positive only when a packet was accepted. Otherwise it holds the last negative receive result,
  // or -3 when that result was not negative. CheckConnectTimeout counts silence on any value of 0
  // or below.
  s.lastReceive = got.accepted > 0 ? ConnectPacketBytes : (got.lastResult < 0 ? got.lastResult : -3);
  if (got.accepted == 0) return;
  // A packet failing the check shows the error and leaves receive at the peer's last good packet.
  if (CheckConnectPacket(&newest, BgmSelection.trackCount) != ConnectPacketUsable) {
    ShowError();
    return;
  }
  s.receive = newest;
}

// Runs after Exchange, so it sees this frame's receive. Each frame without a packet in state 3 or
// 10 adds one; 1200 in a row show the error, and any packet resets the count.
void CheckConnectTimeout() {
  ConnectScreenRecord& s = S();
  if (ConnectState != 3 && ConnectState != 10) return;
  if (s.lastReceive > 0) {
    s.silence = 0;
    return;
  }
  if (++s.silence >= ConnectSilenceFrames) ShowError();
}

void ShowConnectError() {
  ConnectScreenRecord& s = S();
  const int w = s.width, h = s.height;
  if (!OpenBox(&s.box, h / 2 - 40, h / 2 + 50)) return;
  Text(w / 2 - 190, h / 2 - 20, s.font16, kWhite, "接続エラーが発生しました。");
  Text(w / 2 - 190, h / 2, s.font16, kWhite, "メインメニューに戻ります。");
  ButtonGuideSelectDecide(h - 30);
  if (s.anim.slide < 0) {
    s.anim.slide = std::min(s.anim.slide + 50, 0);
    return;
  }
  if (ActionPressed(ActionAccel) || ActionPressed(ActionBrake)) Leave();
}

// The sender's own packet: name, rank, the whole current car.
void BuildSendPacket() {
  // Starts from a zeroed packet. With no valid selected car only the name, spare text and status
  // are filled, and the car fields stay zero.
  ConnectPacket& p = S().send;
  p = ConnectPacket{};
  p.status = 1;
  CopyFittedText(p.playerName, ConnectNameBytes, Profile.playerName, PlayerNameBytes);
  CopyFittedText(p.spareText, ConnectSpareBytes, "No Data", ConnectSpareBytes);
  const int car = Profile.selectedCar;
  if (car < 0 || car >= GarageCarCount) return;
  const GarageCar& g = Profile.garage[car];
  p.carId = car;
  p.driverRank = Profile.challengeRecords[car].driverRank;
  FromDressUp(&p, ToDressUp(g));
  p.powerLevel = g.powerLevel;
  p.bodyLevel = g.bodyLevel;
  p.steerLevel = g.steerLevel;
  p.maintenanceLevel = g.maintenanceLevel;
  CopyPlateText(p.plates[0], g.plate.placeName);
  CopyPlateText(p.plates[1], g.plate.classNumber);
  CopyPlateText(p.plates[2], g.plate.hiragana);
  CopyPlateText(p.plates[3], g.plate.serial);
}

}  // namespace

// Example: in the exchange, own roll 40 and peer 70 with both heard flags up gives chooser 0 and
// step 2, and the box counter restarts at 280. A tie of 50 and 50 draws a new roll and lowers the
// own heard flag.
void StepConnectRole(ConnectRole& r, int peerRoll, int peerHeard, bool heardLastFrame, int (*draw)()) {
  if (r.fetchStep == 1) {
    if (r.heard > 0 && peerHeard > 0) {
      if (r.roll != peerRoll) {
        r.chooser = r.roll > peerRoll ? 1 : 0;
        r.box = 280;
        r.fetchStep = 2;
      } else {
        r.roll = draw();
        r.heard = 0;
      }
    }
    // The flag is raised after the check, so a decision needs an earlier frame in which this side
    // heard the peer and the peer echoed it.
    if (heardLastFrame) r.heard = 1;
  } else if (r.roll == peerRoll) {
    // The peer's newest roll ties ours: it drew anew, or we decided on an old one.
    r.fetchStep = 1;
    r.roll = draw();
    r.heard = heardLastFrame ? 1 : 0;
  } else {
    // Once decided, the chooser is recomputed from the peer's newest roll each frame until the
    // player moves on.
    r.chooser = r.roll > peerRoll ? 1 : 0;
  }
  // Falls by 20 in both steps; after the 280 reset on a decision the display box opens over 14
  // frames.
  r.box = std::max(r.box - 20, 0);
}

bool ConnectRoleSettled(const ConnectRole& r) { return r.fetchStep == 2 && r.box <= 0; }

void ConnectInit() {
  ConnectScreenRecord& s = S();
  // Releases any handles from a previous run before the fresh record overwrites them.
  ConnectEnd();  // nothing is held twice
  const ConnectScreenRecord fresh;
  s = fresh;
  s.width = Profile.screenWidth;
  s.height = Profile.screenHeight;
  // The screen starts at the address entry.
  ConnectState = 1;
  ResetBarMenuAnim(s.anim);
  ResetBars();
  ButtonGuideReset();
  BuildSendPacket();
  s.font16 = CreateFontToHandle("MS ゴシック", 16, -1, FontTypeEdge | FontTypeAntialias);
  s.font56 = CreateFontToHandle("MS ゴシック", 56, -1, FontTypeEdge | FontTypeAntialias);
  TipLineFont = s.font16;
  for (int& input : s.inputs) input = CreateTextInput(3, 1, 1, 1, 0, 0);
  BarMenuPicturesLoad(s.shared);
  LoadPictureInto(&s.yes, "GameData\\Graph\\Menu\\Yes.png");
  LoadPictureInto(&s.no, "GameData\\Graph\\Menu\\No.png");
  LoadPictureInto(&s.vs1, "GameData\\Graph\\VS\\VS_Menu01.png");
  LoadPictureInto(&s.vs2, "GameData\\Graph\\VS\\VS_Menu02.png");
  LoadPictureInto(&s.flag, "GameData\\Graph\\Menu\\Connect\\CourseSelectFlag.png");
  LoadPictureInto(&s.flag2, "GameData\\Graph\\Menu\\Connect\\CourseSelectFlag2.png");
  LoadPictureInto(&s.flag3, "GameData\\Graph\\Menu\\Connect\\CourseSelectFlag3.png");
  LoadPictureInto(&s.over, "GameData\\Graph\\Menu\\Connect\\CourseSelectOver.png");
}

// StateStep runs before Exchange, so each sent packet carries this frame's choices. -1 is checked
// before 11 when the result is reported.
ScreenOutcome ConnectFrame() {
  ConnectScreenRecord& s = S();
  const int w = s.width, h = s.height;
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  UpdateInput();
  DrawMenuBackdrop(w, h, 0, -1);
  DrawTipLine(w, h);
  if (!s.error) {
    StateStep();
    Exchange();
  }
  if (s.error) ShowConnectError();
  DrawHeaderBar(3, w, h, -s.headerSlide);
  TickBarMenuAnim(s.anim);
  PulseTextBoxTint();
  ButtonGuideTick();
  if (!s.error) CheckConnectTimeout();
  MenuSoundPlayer(MenuMusicMenu);
  PresentFrame();
  if (ConnectState == -1) return ScreenBack;
  return ConnectState == 11 ? ScreenRaceRequested : ScreenRunning;
}

// Each handle is set to -1 after release, so a second run releases nothing twice.
void ConnectEnd() {
  ConnectScreenRecord& s = S();
  FocusTextInput(-1);
  for (int& input : s.inputs) {
    if (input != -1) DeleteTextInput(input);
    input = -1;
  }
  for (int* font : {&s.font16, &s.font56}) {
    if (*font != -1) DeleteHandle(*font);
    // TipLineFont is not left holding a deleted font handle.
    if (TipLineFont == *font) TipLineFont = -1;
    *font = -1;
  }
  BarMenuPicturesRelease(s.shared);
  for (int* slot : {&s.yes, &s.no, &s.vs1, &s.vs2, &s.flag, &s.flag2, &s.flag3, &s.over}) ReleaseImageSlot(slot);
  if (s.settingOpen) SettingEnd();
  s.settingOpen = 0;
  if (s.courseSelectOpen) CourseSelectEnd();  // it also releases the course logos
  s.courseSelectOpen = 0;
  CloseSocket();
}
