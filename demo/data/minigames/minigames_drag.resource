<?xml version="1.0" encoding="utf-8"?>
<resources>
	<!-- Written by tools/minigame_templates_drag.py: the drag and keypad puzzles. -->
	<resource name="fan" type="scene_resource">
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
		<geometry name="back" model="puzzle_fan_board" local="1 0 0 0 1.0667 0 0 0 1 112 64 0"/>
		<geometry name="key_parent" model="puzzle_fan_key" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 780 600 -1">
			<add_motion name="key" first="0" last="1" length="0.5"/>
		</geometry>
		<geometry name="magnit" model="puzzle_fan_magnet" local="1 0 0 0 1 0 0 0 1 170 140 -2"/>
		<geometry name="col_4" model="puzzle_fan_wall" local="1 0 0 0 14 0 0 0 1 380 84 -1"/>
		<geometry name="col_5" model="puzzle_fan_wall" local="1 0 0 0 14 0 0 0 1 620 236 -1"/>
		<geometry name="col_6" model="puzzle_fan_wall" local="3 0 0 0 1 0 0 0 1 412 340 -1"/>
	</resource>
	<resource name="fingers" type="scene_resource">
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
		<geometry name="background" model="puzzle_fingers_back" local="1 0 0 0 1.0667 0 0 0 1 112 64 0"/>
		<geometry name="red_1" model="puzzle_fingers_target1" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 272 480 -1">
			<add_motion name="fadeon" first="0" last="1" length="0.5"/>
		</geometry>
		<geometry name="red_2" model="puzzle_fingers_target2" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 384 480 -1">
			<add_motion name="fadeon" first="0" last="1" length="0.5"/>
		</geometry>
		<geometry name="red_3" model="puzzle_fingers_target3" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 496 480 -1">
			<add_motion name="fadeon" first="0" last="1" length="0.5"/>
		</geometry>
		<geometry name="red_4" model="puzzle_fingers_target4" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 608 480 -1">
			<add_motion name="fadeon" first="0" last="1" length="0.5"/>
		</geometry>
		<geometry name="red_5" model="puzzle_fingers_target5" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 720 480 -1">
			<add_motion name="fadeon" first="0" last="1" length="0.5"/>
		</geometry>
		<geometry name="finger_d3" model="puzzle_fingers_piece3" local="1 0 0 0 1 0 0 0 1 272 200 -2"/>
		<geometry name="finger_d5" model="puzzle_fingers_piece5" local="1 0 0 0 1 0 0 0 1 384 200 -2"/>
		<geometry name="finger_d1" model="puzzle_fingers_piece1" local="1 0 0 0 1 0 0 0 1 496 200 -2"/>
		<geometry name="finger_d4" model="puzzle_fingers_piece4" local="1 0 0 0 1 0 0 0 1 608 200 -2"/>
		<geometry name="finger_d2" model="puzzle_fingers_piece2" local="1 0 0 0 1 0 0 0 1 720 200 -2"/>
	</resource>
	<resource name="glass" type="scene_resource">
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
		<geometry name="back" model="puzzle_glass_back" local="1 0 0 0 1.0667 0 0 0 1 112 64 0"/>
		<geometry name="ring_1" model="puzzle_glass_ring1" motion="mg_window" ring="1" local="1 0 0 0 1 0 0 0 1 352 520 -1">
			<add_motion name="brake1" first="1" last="2" length="0.4"/>
		</geometry>
		<geometry name="ring_2" model="puzzle_glass_ring2" motion="mg_window" ring="2" local="1 0 0 0 1 0 0 0 1 480 520 -1">
			<add_motion name="brake2" first="1" last="2" length="0.4"/>
		</geometry>
		<geometry name="ring_3" model="puzzle_glass_ring3" motion="mg_window" ring="3" local="1 0 0 0 1 0 0 0 1 608 520 -1">
			<add_motion name="brake3" first="1" last="2" length="0.4"/>
		</geometry>
		<geometry name="ring_4" model="puzzle_glass_ring4" motion="mg_window" ring="4" local="1 0 0 0 1 0 0 0 1 352 392 -1">
			<add_motion name="brake4" first="1" last="2" length="0.4"/>
		</geometry>
		<geometry name="ring_5" model="puzzle_glass_ring5" motion="mg_window" ring="5" local="1 0 0 0 1 0 0 0 1 480 392 -1">
			<add_motion name="brake5" first="1" last="2" length="0.4"/>
		</geometry>
		<geometry name="ring_6" model="puzzle_glass_ring6" motion="mg_window" ring="6" local="1 0 0 0 1 0 0 0 1 608 392 -1">
			<add_motion name="brake6" first="1" last="2" length="0.4"/>
		</geometry>
		<geometry name="ring_7" model="puzzle_glass_ring7" motion="mg_window" ring="7" local="1 0 0 0 1 0 0 0 1 352 264 -1">
			<add_motion name="brake7" first="1" last="2" length="0.4"/>
		</geometry>
		<geometry name="ring_8" model="puzzle_glass_ring8" motion="mg_window" ring="8" local="1 0 0 0 1 0 0 0 1 480 264 -1">
			<add_motion name="brake8" first="1" last="2" length="0.4"/>
		</geometry>
		<geometry name="ring_9" model="puzzle_glass_ring9" motion="mg_window" ring="9" local="1 0 0 0 1 0 0 0 1 608 264 -1">
			<add_motion name="brake9" first="1" last="2" length="0.4"/>
		</geometry>
	</resource>
	<resource name="hammer" type="scene_resource">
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
		<geometry name="bg" model="puzzle_hammer_back" motion="mg_shake" local="1 0 0 0 1.0667 0 0 0 1 112 64 0">
			<add_motion name="shake" first="0" last="4" length="0.25"/>
		</geometry>
		<geometry name="stone" model="puzzle_hammer_stone" local="1 0 0 0 1 0 0 0 1 448 260 -1"/>
		<geometry name="crack" model="puzzle_hammer_crack" motion="mg_window" color="0 1 1 1" local="1 0 0 0 1 0 0 0 1 448 260 -1.5">
			<add_motion name="break1" first="0" last="0.166667" length="0.3"/>
			<add_motion name="break2" first="0" last="0.333333" length="0.3"/>
			<add_motion name="break3" first="0" last="0.5" length="0.3"/>
			<add_motion name="break4" first="0" last="0.666667" length="0.3"/>
			<add_motion name="break5" first="0" last="0.833333" length="0.3"/>
			<add_motion name="break6" first="0" last="1" length="0.3"/>
			<add_motion name="break7" first="0" last="1" length="0.3"/>
		</geometry>
		<geometry name="molotok" model="puzzle_hammer_hammer" motion="mg_swing" local="1 0 0 0 1 0 0 0 1 520 340 -3">
			<add_motion name="hit1" first="0" last="2" length="0.34"/>
			<add_motion name="hit2" first="0" last="2" length="0.38"/>
			<add_motion name="hit3" first="0" last="2" length="0.42"/>
			<add_motion name="hit4" first="0" last="2" length="0.46"/>
			<add_motion name="hit5" first="0" last="2" length="0.5"/>
			<add_motion name="hit6" first="0" last="2" length="0.54"/>
			<object name="emiter" local="1 0 0 0 1 0 0 0 1 20 10 0"/>
		</geometry>
		<geometry name="strike" model="puzzle_hammer_strike" motion="mg_window" color="0 1 1 1" local="1 0 0 0 1 0 0 0 1 0 0 -4">
			<add_motion name="strike" first="0" last="2" length="0.3"/>
		</geometry>
		<geometry name="meter" model="puzzle_hammer_meter" local="1 0 0 0 1 0 0 0 1 800 260 -1"/>
		<geometry name="indicator_sign" model="puzzle_hammer_sign" motion="mg_slide" local="1 0 0 0 1 0 0 0 1 792 444 -2">
			<add_motion name="down" first="1" last="2" length="1"/>
		</geometry>
	</resource>
	<resource name="key" type="scene_resource">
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
		<geometry name="background" model="puzzle_key_back" local="1 0 0 0 1.0667 0 0 0 1 112 64 0"/>
		<geometry name="key" model="puzzle_key_key" local="1.5 0 0 0 1.5 0 0 0 1 320 312 -1"/>
		<geometry name="dirt_part_1" model="puzzle_key_dirt" key="true" local="1 0 0 0 1 0 0 0 1 340 352 -2"/>
		<geometry name="dirt_part_2" model="puzzle_key_dirt" key="true" local="1 0 0 0 1 0 0 0 1 470 352 -2"/>
		<geometry name="dirt_part_3" model="puzzle_key_dirt" key="true" local="1 0 0 0 1 0 0 0 1 560 352 -2"/>
		<geometry name="dirt_part_4" model="puzzle_key_dirt" key="true" local="1 0 0 0 1 0 0 0 1 630 352 -2"/>
		<geometry name="dirt_part_5" model="puzzle_key_dirt" local="1 0 0 0 1 0 0 0 1 250 180 -2"/>
		<geometry name="dirt_part_6" model="puzzle_key_dirt" local="1 0 0 0 1 0 0 0 1 700 560 -2"/>
		<geometry name="platok" model="puzzle_key_cloth" local="1 0 0 0 1 0 0 0 1 780 160 -3"/>
		<geometry name="indicator" model="puzzle_key_fill" motion="mg_grow" local="1 0 0 0 1 0 0 0 1 840 300 -1">
			<add_motion name="fill_ind" first="0" last="1" length="1"/>
		</geometry>
	</resource>
	<resource name="l10_terminal" type="scene_resource">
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
		<geometry name="back" model="puzzle_terminal_panel" local="1 0 0 0 1.0667 0 0 0 1 112 64 0"/>
		<geometry name="button_0" model="puzzle_terminal_button0" local="1 0 0 0 1 0 0 0 1 262 420 -1"/>
		<geometry name="button_1" model="puzzle_terminal_button1" local="1 0 0 0 1 0 0 0 1 358 420 -1"/>
		<geometry name="button_2" model="puzzle_terminal_button2" local="1 0 0 0 1 0 0 0 1 454 420 -1"/>
		<geometry name="button_3" model="puzzle_terminal_button3" local="1 0 0 0 1 0 0 0 1 550 420 -1"/>
		<geometry name="button_4" model="puzzle_terminal_button4" local="1 0 0 0 1 0 0 0 1 646 420 -1"/>
		<geometry name="button_5" model="puzzle_terminal_button5" local="1 0 0 0 1 0 0 0 1 742 420 -1"/>
		<geometry name="button_in" model="puzzle_terminal_button_in" local="1 0 0 0 1 0 0 0 1 406 300 -1"/>
		<geometry name="button_number" model="puzzle_terminal_button_number" local="1 0 0 0 1 0 0 0 1 502 300 -1"/>
	</resource>
	<resource name="l6_box" type="scene_resource">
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
		<geometry name="back" model="puzzle_box_back" local="1 0 0 0 1.0667 0 0 0 1 112 64 0"/>
		<geometry name="button_1" model="puzzle_box_button1" local="1 0 0 0 1 0 0 0 1 420 440 -1"/>
		<geometry name="button_2" model="puzzle_box_button2" local="1 0 0 0 1 0 0 0 1 484 440 -1"/>
		<geometry name="button_3" model="puzzle_box_button3" local="1 0 0 0 1 0 0 0 1 548 440 -1"/>
		<geometry name="button_4" model="puzzle_box_button4" local="1 0 0 0 1 0 0 0 1 420 376 -1"/>
		<geometry name="button_5" model="puzzle_box_button5" local="1 0 0 0 1 0 0 0 1 484 376 -1"/>
		<geometry name="button_6" model="puzzle_box_button6" local="1 0 0 0 1 0 0 0 1 548 376 -1"/>
		<geometry name="button_7" model="puzzle_box_button7" local="1 0 0 0 1 0 0 0 1 420 312 -1"/>
		<geometry name="button_8" model="puzzle_box_button8" local="1 0 0 0 1 0 0 0 1 484 312 -1"/>
		<geometry name="button_9" model="puzzle_box_button9" local="1 0 0 0 1 0 0 0 1 548 312 -1"/>
		<geometry name="button_p" model="puzzle_box_button_p" local="1 0 0 0 1 0 0 0 1 420 248 -1"/>
		<geometry name="button_0" model="puzzle_box_button0" local="1 0 0 0 1 0 0 0 1 484 248 -1"/>
		<geometry name="button_on" model="puzzle_box_button_on" local="1 0 0 0 1 0 0 0 1 548 248 -1"/>
		<text name="code1" model="mg_word" font_id="0" alignment="cc" local="0.6 0 0 0 1.5 0 0 0 1 300 540 -1"/>
		<text name="code2" model="mg_word" font_id="0" alignment="cc" local="0.6 0 0 0 1.5 0 0 0 1 410 540 -1"/>
		<text name="code3" model="mg_word" font_id="0" alignment="cc" local="0.6 0 0 0 1.5 0 0 0 1 520 540 -1"/>
		<text name="code4" model="mg_word" font_id="0" alignment="cc" local="0.6 0 0 0 1.5 0 0 0 1 630 540 -1"/>
		<geometry name="note" model="puzzle_box_note" local="1 0 0 0 1 0 0 0 1 700 200 -1"/>
	</resource>
	<resource name="phone" type="scene_resource">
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
		<geometry name="back" model="puzzle_phone_back" local="1 0 0 0 1.0667 0 0 0 1 112 64 0"/>
		<geometry name="button_lt" model="puzzle_phone_button_lt" local="1 0 0 0 1 0 0 0 1 392 560 -1"/>
		<geometry name="button_t" model="puzzle_phone_button_t" local="1 0 0 0 1 0 0 0 1 456 560 -1"/>
		<geometry name="button_rt" model="puzzle_phone_button_rt" local="1 0 0 0 1 0 0 0 1 520 560 -1"/>
		<geometry name="button_talk" model="puzzle_phone_button_talk" local="1 0 0 0 1 0 0 0 1 584 560 -1"/>
		<geometry name="button_b" model="puzzle_phone_button_b" local="1 0 0 0 1 0 0 0 1 392 496 -1"/>
		<geometry name="button_end" model="puzzle_phone_button_end" local="1 0 0 0 1 0 0 0 1 456 496 -1"/>
		<geometry name="button_lb" model="puzzle_phone_button_lb" local="1 0 0 0 1 0 0 0 1 520 496 -1"/>
		<geometry name="button_rb" model="puzzle_phone_button_rb" local="1 0 0 0 1 0 0 0 1 584 496 -1"/>
		<geometry name="button_1" model="puzzle_phone_button1" local="1 0 0 0 1 0 0 0 1 432 400 -1"/>
		<geometry name="button_2" model="puzzle_phone_button2" local="1 0 0 0 1 0 0 0 1 488 400 -1"/>
		<geometry name="button_3" model="puzzle_phone_button3" local="1 0 0 0 1 0 0 0 1 544 400 -1"/>
		<geometry name="button_4" model="puzzle_phone_button4" local="1 0 0 0 1 0 0 0 1 432 344 -1"/>
		<geometry name="button_5" model="puzzle_phone_button5" local="1 0 0 0 1 0 0 0 1 488 344 -1"/>
		<geometry name="button_6" model="puzzle_phone_button6" local="1 0 0 0 1 0 0 0 1 544 344 -1"/>
		<geometry name="button_7" model="puzzle_phone_button7" local="1 0 0 0 1 0 0 0 1 432 288 -1"/>
		<geometry name="button_8" model="puzzle_phone_button8" local="1 0 0 0 1 0 0 0 1 488 288 -1"/>
		<geometry name="button_9" model="puzzle_phone_button9" local="1 0 0 0 1 0 0 0 1 544 288 -1"/>
		<geometry name="button_0" model="puzzle_phone_button0" local="1 0 0 0 1 0 0 0 1 432 232 -1"/>
	</resource>
</resources>
