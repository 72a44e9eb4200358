<?xml version="1.0" encoding="utf-8"?>
<resources>
	<!-- Written by tools/minigame_templates_board.py, laid out like minigames.resource. -->
	<resource name="wire" type="scene_resource">
		<object name="border" motion="mg_window">
			<add_motion name="appear" first="0" last="1" length="0.3"/>
			<add_motion name="disappear" first="1" last="2" length="0.3"/>
			<geometry name="frame" model="mg_frame" local="1 0 0 0 1 0 0 0 1 112 64 0"/>
			<button name="close" model="mg_close" local="1 0 0 0 1 0 0 0 1 852 654 0"/>
			<button name="skip" model="mg_skip" local="1 0 0 0 1 0 0 0 1 132 74 0"/>
			<geometry name="bar" model="mg_bar" motion="mg_fill" local="1 0 0 0 1 0 0 0 1 272 88 0">
				<add_motion name="fill" first="0" last="1" length="2"/>
				<add_motion name="complete" first="1" last="3" length="0.5"/>
			</geometry>
			<text name="description" model="widget_line" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 382 660 0"/>
		</object>
		<geometry name="cable" model="mg_wire_h" local="5 0 0 0 2 0 0 0 1 312 380 -1"/>
		<geometry name="blade" model="mg_part3" motion="mg_roller" local="1 0 0 0 1 0 0 0 1 512 460 -2">
			<add_motion name="hit1" first="0" last="1" length="0.5"/>
			<add_motion name="hit2" first="2" last="3" length="0.5"/>
			<add_motion name="hit3" first="4" last="5" length="0.5"/>
			<add_motion name="break1" first="1" last="2" length="0.3"/>
			<add_motion name="break2" first="3" last="4" length="0.3"/>
			<add_motion name="break3" first="5" last="6" length="0.3"/>
		</geometry>
	</resource>
	<resource name="terminal" type="scene_resource">
		<object name="border" motion="mg_window">
			<add_motion name="appear" first="0" last="1" length="0.3"/>
			<add_motion name="disappear" first="1" last="2" length="0.3"/>
			<geometry name="frame" model="mg_frame" local="1 0 0 0 1 0 0 0 1 112 64 0"/>
			<button name="close" model="mg_close" local="1 0 0 0 1 0 0 0 1 852 654 0"/>
			<button name="skip" model="mg_skip" local="1 0 0 0 1 0 0 0 1 132 74 0"/>
			<geometry name="bar" model="mg_bar" motion="mg_fill" local="1 0 0 0 1 0 0 0 1 272 88 0">
				<add_motion name="fill" first="0" last="1" length="2"/>
				<add_motion name="complete" first="1" last="3" length="0.5"/>
			</geometry>
			<text name="description" model="widget_line" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 382 660 0"/>
		</object>
		<geometry name="screen" model="mg_screen" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 152 124 0">
			<add_motion name="correct" first="0" last="1" length="1.5"/>
			<add_motion name="mistake" first="1" last="2" length="1"/>
		</geometry>
		<text name="code0" model="mg_word" font_id="0" alignment="cc" text="0" local="0.5 0 0 0 1 0 0 0 1 212 540 -1"/>
		<text name="code1" model="mg_word" font_id="0" alignment="cc" text="0" local="0.5 0 0 0 1 0 0 0 1 312 540 -1"/>
		<text name="code2" model="mg_word" font_id="0" alignment="cc" text="0" local="0.5 0 0 0 1 0 0 0 1 412 540 -1"/>
		<text name="code3" model="mg_word" font_id="0" alignment="cc" text="0" local="0.5 0 0 0 1 0 0 0 1 512 540 -1"/>
		<text name="code4" model="mg_word" font_id="0" alignment="cc" text="0" local="0.5 0 0 0 1 0 0 0 1 612 540 -1"/>
		<text name="code5" model="mg_word" font_id="0" alignment="cc" text="0" local="0.5 0 0 0 1 0 0 0 1 712 540 -1"/>
		<button_text name="button0" model="mg_word" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 232 420 -1"/>
		<button_text name="button1" model="mg_word" font_id="0" alignment="cc" text="1" local="1 0 0 0 1 0 0 0 1 392 420 -1"/>
		<button_text name="button2" model="mg_word" font_id="0" alignment="cc" text="2" local="1 0 0 0 1 0 0 0 1 552 420 -1"/>
		<button_text name="button3" model="mg_word" font_id="0" alignment="cc" text="3" local="1 0 0 0 1 0 0 0 1 712 420 -1"/>
		<button_text name="button4" model="mg_word" font_id="0" alignment="cc" text="4" local="1 0 0 0 1 0 0 0 1 232 340 -1"/>
		<button_text name="button5" model="mg_word" font_id="0" alignment="cc" text="5" local="1 0 0 0 1 0 0 0 1 392 340 -1"/>
		<button_text name="button6" model="mg_word" font_id="0" alignment="cc" text="6" local="1 0 0 0 1 0 0 0 1 552 340 -1"/>
		<button_text name="button7" model="mg_word" font_id="0" alignment="cc" text="7" local="1 0 0 0 1 0 0 0 1 712 340 -1"/>
		<button_text name="button8" model="mg_word" font_id="0" alignment="cc" text="8" local="1 0 0 0 1 0 0 0 1 232 260 -1"/>
		<button_text name="button9" model="mg_word" font_id="0" alignment="cc" text="9" local="1 0 0 0 1 0 0 0 1 392 260 -1"/>
		<button_text name="button10" model="mg_word" font_id="0" alignment="cc" text="10" local="1 0 0 0 1 0 0 0 1 552 260 -1"/>
	</resource>
	<resource name="periscope" type="scene_resource">
		<object name="border" motion="mg_window">
			<add_motion name="appear" first="0" last="1" length="0.3"/>
			<add_motion name="disappear" first="1" last="2" length="0.3"/>
			<geometry name="frame" model="mg_frame" local="1 0 0 0 1 0 0 0 1 112 64 0"/>
			<button name="close" model="mg_close" local="1 0 0 0 1 0 0 0 1 852 654 0"/>
			<button name="skip" model="mg_skip" local="1 0 0 0 1 0 0 0 1 132 74 0"/>
			<geometry name="bar" model="mg_bar" motion="mg_fill" local="1 0 0 0 1 0 0 0 1 272 88 0">
				<add_motion name="fill" first="0" last="1" length="2"/>
				<add_motion name="complete" first="1" last="3" length="0.5"/>
			</geometry>
			<text name="description" model="widget_line" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 382 660 0"/>
		</object>
		<geometry name="scope" model="mg_screen" local="1 0 0 0 1 0 0 0 1 152 124 0"/>
		<object name="esb" local="1 0 0 0 1 0 0 0 1 288 200 -1">
			<geometry name="board" model="mg_chess" local="1 0 0 0 1 0 0 0 1 0 0 0"/>
			<geometry name="window" model="mg_cell" local="1 0 0 0 1 0 0 0 1 280 224 -1"/>
		</object>
		<button name="button_left" model="mg_close" local="1 0 0 0 1 0 0 0 1 760 360 -2"/>
		<button name="button_right" model="mg_close" local="1 0 0 0 1 0 0 0 1 840 360 -2"/>
		<button name="button_up" model="mg_close" local="1 0 0 0 1 0 0 0 1 800 400 -2"/>
		<button name="button_down" model="mg_close" local="1 0 0 0 1 0 0 0 1 800 320 -2"/>
		<button name="button_center" model="mg_close" local="1 0 0 0 1 0 0 0 1 800 360 -2"/>
		<geometry name="lamp" model="mg_indicator" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 792 560 -2">
			<add_motion name="green" first="0" last="1" length="0.25"/>
			<add_motion name="red" first="1" last="2" length="0.25"/>
		</geometry>
	</resource>
	<resource name="statue" type="scene_resource">
		<object name="border" motion="mg_window">
			<add_motion name="appear" first="0" last="1" length="0.3"/>
			<add_motion name="disappear" first="1" last="2" length="0.3"/>
			<geometry name="frame" model="mg_frame" local="1 0 0 0 1 0 0 0 1 112 64 0"/>
			<button name="close" model="mg_close" local="1 0 0 0 1 0 0 0 1 852 654 0"/>
			<button name="skip" model="mg_skip" local="1 0 0 0 1 0 0 0 1 132 74 0"/>
			<geometry name="bar" model="mg_bar" motion="mg_fill" local="1 0 0 0 1 0 0 0 1 272 88 0">
				<add_motion name="fill" first="0" last="1" length="2"/>
				<add_motion name="complete" first="1" last="3" length="0.5"/>
			</geometry>
			<text name="description" model="widget_line" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 382 660 0"/>
		</object>
		<geometry name="doors" model="mg_table" motion="mg_lid" local="1 0 0 0 1 0 0 0 1 192 144 0">
			<add_motion name="open_doors" first="0" last="1" length="1"/>
		</geometry>
		<object name="body" local="1 0 0 0 1 0 0 0 1 0 0 -1">
			<geometry name="1_pero" model="mg_part2" motion="mg_lid" local="1 0 0 0 1 0 0 0 1 360 520 -1">
				<add_motion name="1_pero_hit1" first="0" last="1" length="0.5"/>
			</geometry>
			<geometry name="2_pero" model="mg_part2" motion="mg_lid" local="1 0 0 0 1 0 0 0 1 440 540 -1">
				<add_motion name="2_pero_hit1" first="0" last="1" length="0.5"/>
			</geometry>
			<geometry name="3_pero" model="mg_part2" motion="mg_lid" local="1 0 0 0 1 0 0 0 1 520 550 -1">
				<add_motion name="3_pero_hit1" first="0" last="1" length="0.5"/>
			</geometry>
			<geometry name="4_pero" model="mg_part2" motion="mg_lid" local="1 0 0 0 1 0 0 0 1 600 540 -1">
				<add_motion name="4_pero_hit1" first="0" last="1" length="0.5"/>
			</geometry>
			<geometry name="5_pero" model="mg_part2" motion="mg_lid" local="1 0 0 0 1 0 0 0 1 680 520 -1">
				<add_motion name="5_pero_hit1" first="0" last="1" length="0.5"/>
			</geometry>
			<geometry name="head" model="mg_part2" motion="mg_lid" local="1 0 0 0 1 0 0 0 1 480 420 -1">
				<add_motion name="head_hit1" first="0" last="1" length="0.5"/>
			</geometry>
			<geometry name="l_arm" model="mg_part2" motion="mg_lid" local="1 0 0 0 1 0 0 0 1 340 320 -1">
				<add_motion name="l_arm_hit1" first="0" last="1" length="0.5"/>
			</geometry>
			<geometry name="r_arm" model="mg_part2" motion="mg_lid" local="1 0 0 0 1 0 0 0 1 640 320 -1">
				<add_motion name="r_arm_hit1" first="0" last="1" length="0.5"/>
			</geometry>
		</object>
	</resource>
	<resource name="safe" type="scene_resource">
		<object name="border" motion="mg_window">
			<add_motion name="appear" first="0" last="1" length="0.3"/>
			<add_motion name="disappear" first="1" last="2" length="0.3"/>
			<geometry name="frame" model="mg_frame" local="1 0 0 0 1 0 0 0 1 112 64 0"/>
			<button name="close" model="mg_close" local="1 0 0 0 1 0 0 0 1 852 654 0"/>
			<button name="skip" model="mg_skip" local="1 0 0 0 1 0 0 0 1 132 74 0"/>
			<geometry name="bar" model="mg_bar" motion="mg_fill" local="1 0 0 0 1 0 0 0 1 272 88 0">
				<add_motion name="fill" first="0" last="1" length="2"/>
				<add_motion name="complete" first="1" last="3" length="0.5"/>
			</geometry>
			<text name="description" model="widget_line" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 382 660 0"/>
		</object>
		<geometry name="door" model="mg_plate1" local="1 0 0 0 1 0 0 0 1 302 184 0"/>
		<geometry name="handle" model="mg_dial" motion="mg_roller" local="2 0 0 0 2 0 0 0 1 512 384 -1">
			<add_motion name="rotate" first="0" last="10" length="1"/>
		</geometry>
		<geometry name="symbol_1_active" model="mg_lamp" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 272 580 -1">
			<add_motion name="light" first="0" last="1" length="0.5"/>
		</geometry>
		<geometry name="symbol_2_active" model="mg_lamp" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 336 580 -1">
			<add_motion name="light" first="0" last="1" length="0.5"/>
		</geometry>
		<geometry name="symbol_3_active" model="mg_lamp" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 400 580 -1">
			<add_motion name="light" first="0" last="1" length="0.5"/>
		</geometry>
		<geometry name="symbol_4_active" model="mg_lamp" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 464 580 -1">
			<add_motion name="light" first="0" last="1" length="0.5"/>
		</geometry>
		<geometry name="symbol_5_active" model="mg_lamp" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 528 580 -1">
			<add_motion name="light" first="0" last="1" length="0.5"/>
		</geometry>
		<geometry name="symbol_6_active" model="mg_lamp" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 592 580 -1">
			<add_motion name="light" first="0" last="1" length="0.5"/>
		</geometry>
		<geometry name="symbol_7_active" model="mg_lamp" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 656 580 -1">
			<add_motion name="light" first="0" last="1" length="0.5"/>
		</geometry>
		<geometry name="symbol_8_active" model="mg_lamp" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 720 580 -1">
			<add_motion name="light" first="0" last="1" length="0.5"/>
		</geometry>
	</resource>
	<resource name="platens" type="scene_resource">
		<object name="border" motion="mg_window">
			<add_motion name="appear" first="0" last="1" length="0.3"/>
			<add_motion name="disappear" first="1" last="2" length="0.3"/>
			<geometry name="frame" model="mg_frame" local="1 0 0 0 1 0 0 0 1 112 64 0"/>
			<button name="close" model="mg_close" local="1 0 0 0 1 0 0 0 1 852 654 0"/>
			<button name="skip" model="mg_skip" local="1 0 0 0 1 0 0 0 1 132 74 0"/>
			<geometry name="bar" model="mg_bar" motion="mg_fill" local="1 0 0 0 1 0 0 0 1 272 88 0">
				<add_motion name="fill" first="0" last="1" length="2"/>
				<add_motion name="complete" first="1" last="3" length="0.5"/>
			</geometry>
			<text name="description" model="widget_line" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 382 660 0"/>
		</object>
		<geometry name="back" model="mg_board" local="1 0 0 0 1 0 0 0 1 192 84 0"/>
		<geometry name="walik_1" model="mg_dial" motion="mg_roller" local="1 0 0 0 1 0 0 0 1 302 360 -1">
			<add_motion name="wal1" first="0" last="1" length="0.4"/>
		</geometry>
		<geometry name="walik_2" model="mg_dial" motion="mg_roller" local="1 0 0 0 1 0 0 0 1 386 360 -1">
			<add_motion name="wal1" first="0" last="1" length="0.4"/>
		</geometry>
		<geometry name="walik_3" model="mg_dial" motion="mg_roller" local="1 0 0 0 1 0 0 0 1 470 360 -1">
			<add_motion name="wal1" first="0" last="1" length="0.4"/>
		</geometry>
		<geometry name="walik_4" model="mg_dial" motion="mg_roller" local="1 0 0 0 1 0 0 0 1 554 360 -1">
			<add_motion name="wal1" first="0" last="1" length="0.4"/>
		</geometry>
		<geometry name="walik_5" model="mg_dial" motion="mg_roller" local="1 0 0 0 1 0 0 0 1 638 360 -1">
			<add_motion name="wal1" first="0" last="1" length="0.4"/>
		</geometry>
		<geometry name="walik_6" model="mg_dial" motion="mg_roller" local="1 0 0 0 1 0 0 0 1 722 360 -1">
			<add_motion name="wal1" first="0" last="1" length="0.4"/>
		</geometry>
		<geometry name="lamp_red_1" model="mg_lamp" motion="mg_window" local="1 0 0 0 1 0 0 0 1 400 560 -1">
			<add_motion name="fadeon" first="0" last="1" length="0.3"/>
		</geometry>
		<geometry name="lamp_red_2" model="mg_lamp" motion="mg_window" local="1 0 0 0 1 0 0 0 1 448 560 -1">
			<add_motion name="fadeon" first="0" last="1" length="0.3"/>
		</geometry>
		<geometry name="lamp_red_3" model="mg_lamp" motion="mg_window" local="1 0 0 0 1 0 0 0 1 496 560 -1">
			<add_motion name="fadeon" first="0" last="1" length="0.3"/>
		</geometry>
		<geometry name="lamp_red_4" model="mg_lamp" motion="mg_window" local="1 0 0 0 1 0 0 0 1 544 560 -1">
			<add_motion name="fadeon" first="0" last="1" length="0.3"/>
		</geometry>
		<geometry name="lamp_red_5" model="mg_lamp" motion="mg_window" local="1 0 0 0 1 0 0 0 1 592 560 -1">
			<add_motion name="fadeon" first="0" last="1" length="0.3"/>
		</geometry>
		<geometry name="lamp_green_1" model="mg_lamp" motion="mg_window" local="1 0 0 0 1 0 0 0 1 400 600 -1">
			<add_motion name="fadeon" first="0" last="1" length="0.3"/>
		</geometry>
		<geometry name="lamp_green_2" model="mg_lamp" motion="mg_window" local="1 0 0 0 1 0 0 0 1 448 600 -1">
			<add_motion name="fadeon" first="0" last="1" length="0.3"/>
		</geometry>
		<geometry name="lamp_green_3" model="mg_lamp" motion="mg_window" local="1 0 0 0 1 0 0 0 1 496 600 -1">
			<add_motion name="fadeon" first="0" last="1" length="0.3"/>
		</geometry>
		<geometry name="lamp_green_4" model="mg_lamp" motion="mg_window" local="1 0 0 0 1 0 0 0 1 544 600 -1">
			<add_motion name="fadeon" first="0" last="1" length="0.3"/>
		</geometry>
		<geometry name="lamp_green_5" model="mg_lamp" motion="mg_window" local="1 0 0 0 1 0 0 0 1 592 600 -1">
			<add_motion name="fadeon" first="0" last="1" length="0.3"/>
		</geometry>
	</resource>
	<resource name="tube" type="scene_resource">
		<object name="border" motion="mg_window">
			<add_motion name="appear" first="0" last="1" length="0.3"/>
			<add_motion name="disappear" first="1" last="2" length="0.3"/>
			<geometry name="frame" model="mg_frame" local="1 0 0 0 1 0 0 0 1 112 64 0"/>
			<button name="close" model="mg_close" local="1 0 0 0 1 0 0 0 1 852 654 0"/>
			<button name="skip" model="mg_skip" local="1 0 0 0 1 0 0 0 1 132 74 0"/>
			<geometry name="bar" model="mg_bar" motion="mg_fill" local="1 0 0 0 1 0 0 0 1 272 88 0">
				<add_motion name="fill" first="0" last="1" length="2"/>
				<add_motion name="complete" first="1" last="3" length="0.5"/>
			</geometry>
			<text name="description" model="widget_line" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 382 660 0"/>
		</object>
		<geometry name="flute" model="mg_board" local="1 0 0 0 1 0 0 0 1 192 84 0"/>
		<geometry name="open_1" model="mg_word" motion="mg_window" local="1 0 0 0 1 0 0 0 1 412 530 -1">
			<add_motion name="open_1_on" first="0" last="1" length="0.3"/>
			<add_motion name="open_1_off" first="1" last="2" length="0.3"/>
		</geometry>
		<geometry name="open_2" model="mg_word" motion="mg_window" local="1 0 0 0 1 0 0 0 1 412 500 -1">
			<add_motion name="open_2_on" first="0" last="1" length="0.3"/>
			<add_motion name="open_2_off" first="1" last="2" length="0.3"/>
		</geometry>
		<geometry name="open_3" model="mg_word" motion="mg_window" local="1 0 0 0 1 0 0 0 1 412 470 -1">
			<add_motion name="open_3_on" first="0" last="1" length="0.3"/>
			<add_motion name="open_3_off" first="1" last="2" length="0.3"/>
		</geometry>
		<geometry name="open_4" model="mg_word" motion="mg_window" local="1 0 0 0 1 0 0 0 1 412 440 -1">
			<add_motion name="open_4_on" first="0" last="1" length="0.3"/>
			<add_motion name="open_4_off" first="1" last="2" length="0.3"/>
		</geometry>
		<geometry name="open_5" model="mg_word" motion="mg_window" local="1 0 0 0 1 0 0 0 1 412 410 -1">
			<add_motion name="open_5_on" first="0" last="1" length="0.3"/>
			<add_motion name="open_5_off" first="1" last="2" length="0.3"/>
		</geometry>
		<geometry name="kapan_off_1" model="mg_indicator" motion="mg_window" local="1 0 0 0 1 0 0 0 1 272 300 -2">
			<add_motion name="klapan_1_off_fadein" first="0" last="1" length="0.2"/>
			<add_motion name="klapan_1_off_fadeout" first="1" last="2" length="0.2"/>
		</geometry>
		<geometry name="kapan_on_1" model="mg_lamp" motion="mg_window" local="1 0 0 0 1 0 0 0 1 284 312 -3">
			<add_motion name="klapan_1_on_fadein" first="0" last="1" length="0.2"/>
			<add_motion name="klapan_1_on_fadeout" first="1" last="2" length="0.2"/>
		</geometry>
		<geometry name="kapan_off_2" model="mg_indicator" motion="mg_window" local="1 0 0 0 1 0 0 0 1 382 300 -2">
			<add_motion name="klapan_2_off_fadein" first="0" last="1" length="0.2"/>
			<add_motion name="klapan_2_off_fadeout" first="1" last="2" length="0.2"/>
		</geometry>
		<geometry name="kapan_on_2" model="mg_lamp" motion="mg_window" local="1 0 0 0 1 0 0 0 1 394 312 -3">
			<add_motion name="klapan_2_on_fadein" first="0" last="1" length="0.2"/>
			<add_motion name="klapan_2_on_fadeout" first="1" last="2" length="0.2"/>
		</geometry>
		<geometry name="kapan_off_3" model="mg_indicator" motion="mg_window" local="1 0 0 0 1 0 0 0 1 492 300 -2">
			<add_motion name="klapan_3_off_fadein" first="0" last="1" length="0.2"/>
			<add_motion name="klapan_3_off_fadeout" first="1" last="2" length="0.2"/>
		</geometry>
		<geometry name="kapan_on_3" model="mg_lamp" motion="mg_window" local="1 0 0 0 1 0 0 0 1 504 312 -3">
			<add_motion name="klapan_3_on_fadein" first="0" last="1" length="0.2"/>
			<add_motion name="klapan_3_on_fadeout" first="1" last="2" length="0.2"/>
		</geometry>
		<geometry name="kapan_off_4" model="mg_indicator" motion="mg_window" local="1 0 0 0 1 0 0 0 1 602 300 -2">
			<add_motion name="klapan_4_off_fadein" first="0" last="1" length="0.2"/>
			<add_motion name="klapan_4_off_fadeout" first="1" last="2" length="0.2"/>
		</geometry>
		<geometry name="kapan_on_4" model="mg_lamp" motion="mg_window" local="1 0 0 0 1 0 0 0 1 614 312 -3">
			<add_motion name="klapan_4_on_fadein" first="0" last="1" length="0.2"/>
			<add_motion name="klapan_4_on_fadeout" first="1" last="2" length="0.2"/>
		</geometry>
		<geometry name="kapan_off_5" model="mg_indicator" motion="mg_window" local="1 0 0 0 1 0 0 0 1 712 300 -2">
			<add_motion name="klapan_5_off_fadein" first="0" last="1" length="0.2"/>
			<add_motion name="klapan_5_off_fadeout" first="1" last="2" length="0.2"/>
		</geometry>
		<geometry name="kapan_on_5" model="mg_lamp" motion="mg_window" local="1 0 0 0 1 0 0 0 1 724 312 -3">
			<add_motion name="klapan_5_on_fadein" first="0" last="1" length="0.2"/>
			<add_motion name="klapan_5_on_fadeout" first="1" last="2" length="0.2"/>
		</geometry>
		<geometry name="key" model="mg_part1" motion="mg_lid" local="1 0 0 0 1 0 0 0 1 512 200 -2">
			<add_motion name="key" first="0" last="1" length="1"/>
		</geometry>
	</resource>
</resources>
