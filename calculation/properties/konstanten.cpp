/*
 * Fills the shared Stoffkonstanten with the fixed coefficient set of one of five refrigerants:
 * NH3, R134a, R22, R507 or R12. Each loader only assigns fields and clears nothing. One struct
 * therefore serves every refrigerant, and any field a loader leaves out keeps the value of the set
 * loaded before it. berechneProzess loads the chosen set through the refrigerant's setzeKonstanten
 * before every calculation, and the Stoffrechnung routines then read the struct, so changing the
 * refrigerant between calculations is enough to change the coefficients.
 */
#include "calculation/properties/konstanten.hpp"

namespace vemora {

// Writes every field named in this file except dichteKoeff4 and dichteKoeff5, which keep the
// previous set's values.
void setzeKonstantenNH3(Stoffkonstanten& k) {
    // In kelvin: berechneZustandspunkte sets the evaporating temperature to t0 + 273.15 and
    // computes no cycle when it lies above tKrit, so with this set t0 may reach 132.4 °C (405.55 −
    // 273.15).
    k.tKrit = 405.55;
    k.pKrit = 112.98;
    k.dichteKrit = 0.235017626;
    k.gasKonstante = 0.48816;
    k.enthalpieNull = 4302.12;
    k.entropieNull = -14.80478;
    k.dampfdruckA = 18.83055;
    k.dampfdruckB = -37.50789;
    k.dampfdruckC = -3.646229;
    k.dampfdruckD = 5.774432e-05;
    k.dampfdruckE = 6;
    k.dichteKoeff1 = 0.05435342;
    k.dichteKoeff2 = 0.003271948;
    k.dichteKoeff3 = 0.0002119697;
    k.zustandKoeffC0 = 0.88182;
    k.zustandKoeffC1 = 0.470152;
    k.zustandKoeffC2 = 2.135287;
    k.zustandKoeffD1 = 4.11818;
    k.zustandKoeffD2 = 13.120751;
    k.zustandKoeffD3 = -15.013652;
    k.zustandKoeffD4 = 1.749736;
    k.zustandKoeffD5 = 4.454599;
    k.zustandKoeffE2 = -24.123969;
    k.zustandKoeffE3 = 42.467228;
    k.zustandKoeffE4 = -16.147235;
    k.restKoeffF1 = -0.242826;
    k.restKoeffF2 = 0.008101;
    k.restKoeffF3 = 0.028541;
    k.restKoeffB1 = -3.186056;
    k.restKoeffB2 = 1.822851;
    k.restKoeffB3 = -0.141627;
    k.restKoeffB4 = -0.270423;
    k.restKoeffB5 = 0.048565;
    k.restKoeffG = 7.841928;
    k.idealgasKoeff0 = 2.947182;
    k.idealgasKoeff1 = -6.557278;
    k.idealgasKoeff2 = 7.612002;
    // These three are written as zeros rather than left alone, so the non-zero values that R134a
    // and R12 put there cannot carry over into an NH3 calculation.
    k.idealgasKoeff3 = 0;
    k.idealgasKoeff4 = 0;
    k.idealgasKoeff5 = 0;
}

// Writes every NH3 field except dampfdruckE, and adds dichteKoeff4 and dichteKoeff5; dampfdruckE
// keeps its previous value, e.g. 6 after NH3 or 1 after R12.
void setzeKonstantenR134a(Stoffkonstanten& k) {
    k.tKrit = 374.3;
    k.pKrit = 40.64;
    k.dichteKrit = 0.5075;
    k.gasKonstante = 0.081476;
    k.enthalpieNull = 2516.17862;
    k.entropieNull = -10.61455006;
    k.dampfdruckA = 9.84672894;
    k.dampfdruckB = -10.0870277;
    k.dampfdruckC = -4.15592775;
    k.dampfdruckD = 0.240298778;
    k.dichteKoeff1 = 1.62527139;
    k.dichteKoeff2 = 2.39266048;
    k.dichteKoeff3 = -4.02971062;
    k.dichteKoeff4 = 4.38379641;
    k.dichteKoeff5 = -1.55093687;
    k.zustandKoeffC0 = 1.19192;
    k.zustandKoeffC1 = 2.795195;
    k.zustandKoeffC2 = 1.911333;
    k.zustandKoeffD1 = 3.80808;
    k.zustandKoeffD2 = 9.460782;
    k.zustandKoeffD3 = -7.294392;
    k.zustandKoeffD4 = -2.007451;
    k.zustandKoeffD5 = 4.661153;
    k.zustandKoeffE2 = -14.510714;
    k.zustandKoeffE3 = 25.544296;
    k.zustandKoeffE4 = -9.71266;
    k.restKoeffF1 = -0.2626;
    k.restKoeffF2 = 0.040156;
    k.restKoeffF3 = 0.176318;
    k.restKoeffB1 = -2.529447;
    k.restKoeffB2 = 0.957772;
    k.restKoeffB3 = 0.175728;
    k.restKoeffB4 = -0.306011;
    k.restKoeffB5 = 0.0525199;
    k.restKoeffG = 5.10108;
    k.idealgasKoeff0 = 1.8882;
    k.idealgasKoeff1 = -4.6018;
    k.idealgasKoeff2 = 0.6138;
    k.idealgasKoeff3 = 16.9591;
    k.idealgasKoeff4 = -26.0608;
    k.idealgasKoeff5 = 11.0879;
}

// Field roles of the R22 model: dampfdruckA/B/C slope b, base a and constant w of the Riedel
// factor, dampfdruckD κ5; dichteKrit m, dichteKoeff1/2 q1/q2 of the liquid density and
// dichteKoeff3 κ0; zustandKoeffC0 … restKoeffF3 β1 … β10 and restKoeffF2 γ of the equation of
// state; zustandKoeffE2 the gas constant; restKoeffB3 the critical volume; idealgasKoeff0
// k = 1/Zc and idealgasKoeff1 … 4 κ1 … κ4.
void setzeKonstantenR22(Stoffkonstanten& k) {
    // With 369.33 K the evaporating temperature may rise to 96.18 °C before the calculation ends
    // without a cycle.
    k.tKrit = 369.33;
    k.pKrit = 49.9;
    k.dichteKrit = 1.413972086;
    k.enthalpieNull = 1523.96646192;
    k.entropieNull = -6.55213886754;
    k.dampfdruckA = 0.205481;
    k.dampfdruckB = 6.750083;
    k.dampfdruckC = 0.08381;
    k.dampfdruckD = 2070414000000;
    k.dichteKoeff1 = 2.09559741;
    k.dichteKoeff2 = 3.20133019;
    k.dichteKoeff3 = 13.04454;
    k.zustandKoeffC0 = 2.223632442;
    k.zustandKoeffC1 = -1.229719908;
    k.zustandKoeffC2 = -6.865517997;
    k.zustandKoeffD1 = 1.242927928;
    k.zustandKoeffD3 = -4.201939114;
    k.zustandKoeffD4 = 2.691441808;
    k.zustandKoeffD5 = 0.1901417453;
    k.zustandKoeffE4 = 3.146549589;
    k.restKoeffF1 = 0.2229162694;
    k.restKoeffF3 = 0.232035556;
    k.restKoeffF2 = 0.5;
    k.zustandKoeffE2 = 0.0961834527;
    k.restKoeffB3 = 1.949;
    k.idealgasKoeff0 = 3.65147098;
    k.idealgasKoeff1 = -2730.42;
    k.idealgasKoeff2 = -263412;
    k.idealgasKoeff3 = 232993800;
    k.idealgasKoeff4 = -38249190000;
}

// R507 writes no idealgasKoeff0/5 and no dampfdruckE, dichteKoeff5: its forms do not read them.
void setzeKonstantenR507(Stoffkonstanten& k) {
    // 344.05 K, i.e. 70.9 °C, is the lowest critical temperature of the five sets, so R507 is the
    // first to end a calculation without a cycle as the evaporating temperature rises.
    k.tKrit = 344.05;
    k.pKrit = 37.94;
    k.dichteKrit = 0.4997;
    k.gasKonstante = 0.0840687;
    k.enthalpieNull = 201.539993;
    k.entropieNull = 0.03757149;
    k.dampfdruckA = 11.09039;
    k.dampfdruckB = -11.54398;
    k.dampfdruckC = -6.668621;
    k.dampfdruckD = 0.4571101;
    k.dichteKoeff1 = 12.06653;
    k.dichteKoeff2 = -36.01744;
    k.dichteKoeff3 = 53.93288;
    k.dichteKoeff4 = -27.65926;
    k.zustandKoeffC0 = 1.190502;
    k.zustandKoeffC1 = 2.785067;
    k.zustandKoeffC2 = 1.912357;
    k.zustandKoeffD1 = 3.809498;
    k.zustandKoeffD2 = 9.47842;
    k.zustandKoeffD3 = -7.329674;
    k.zustandKoeffD4 = -1.990276;
    k.zustandKoeffD5 = 4.660208;
    k.zustandKoeffE2 = -14.55466;
    k.zustandKoeffE3 = 25.62165;
    k.zustandKoeffE4 = -9.742073;
    k.restKoeffF1 = -0.2625018;
    k.restKoeffF2 = 0.04003447;
    k.restKoeffF3 = 0.1755875;
    k.restKoeffB1 = -2.565357;
    k.restKoeffB2 = 0.9620474;
    k.restKoeffB3 = 0.1741594;
    k.restKoeffB4 = -0.3058348;
    k.restKoeffB5 = 0.05250037;
    k.restKoeffG = 5.114624;
    k.idealgasKoeff1 = 0.1259;
    k.idealgasKoeff2 = 0.2417;
    k.idealgasKoeff3 = -0.0038;
    k.idealgasKoeff4 = -0.0012;
}

// Writes the same fields as NH3, dampfdruckE included, and likewise leaves dichteKoeff4 and
// dichteKoeff5 to the previous set; its tKrit of 385.15 K allows evaporating temperatures up to
// 112 °C.
void setzeKonstantenR12(Stoffkonstanten& k) {
    k.tKrit = 385.15;
    k.pKrit = 41.576;
    k.dichteKrit = 0.558;
    k.gasKonstante = 0.068762;
    k.enthalpieNull = 33.1630765337;
    k.entropieNull = -3.77142812838;
    k.dampfdruckA = 24.63532;
    k.dampfdruckB = -44.29163;
    k.dampfdruckC = -12.78301;
    k.dampfdruckD = 2.03283;
    k.dampfdruckE = 1;
    k.dichteKoeff1 = 0.136568;
    k.dichteKoeff2 = 0.00420043;
    k.dichteKoeff3 = 0.000733374;
    k.zustandKoeffC0 = 1.445562;
    k.zustandKoeffC1 = 4.496959;
    k.zustandKoeffC2 = 1.728147;
    k.zustandKoeffD1 = 3.55444;
    k.zustandKoeffD2 = 5.48302;
    k.zustandKoeffD3 = -0.97963;
    k.zustandKoeffD4 = -5.08074;
    k.zustandKoeffD5 = 4.83037;
    k.zustandKoeffE2 = -6.64769;
    k.zustandKoeffE3 = 11.70243;
    k.zustandKoeffE4 = -4.44959;
    k.restKoeffF1 = -0.28134;
    k.restKoeffF2 = 0.057577;
    k.restKoeffF3 = 0.31629;
    k.restKoeffB1 = -1.542583;
    k.restKoeffB2 = 0.137804;
    k.restKoeffB3 = 0.476469;
    k.restKoeffB4 = -0.339742;
    k.restKoeffB5 = 0.0562677;
    k.restKoeffG = 2.503684;
    k.idealgasKoeff0 = 0.8578443;
    k.idealgasKoeff1 = -0.1852304;
    k.idealgasKoeff2 = -6.9666693;
    k.idealgasKoeff3 = 21.26501;
    k.idealgasKoeff4 = -26.03337;
    k.idealgasKoeff5 = 11.65433;
}

}  // namespace vemora
