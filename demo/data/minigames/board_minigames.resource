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
		<geometry name="cable" model="puzzle_wire_cable" local="1 0 0 0 1 0 0 0 1 312 380 -1"/>
		<geometry name="blade" model="puzzle_wire_blade" motion="mg_roller" local="1 0 0 0 1 0 0 0 1 512 460 -2">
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
		<geometry name="screen" model="puzzle_codepad_panel" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 152 124 0">
			<add_motion name="correct" first="0" last="1" length="1.5"/>
			<add_motion name="mistake" first="1" last="2" length="1"/>
		</geometry>
		<text name="code0" model="puzzle_codepad_digit" font_id="0" alignment="cc" text="0" local="0.5 0 0 0 1 0 0 0 1 212 540 -1"/>
		<text name="code1" model="puzzle_codepad_digit" font_id="0" alignment="cc" text="0" local="0.5 0 0 0 1 0 0 0 1 312 540 -1"/>
		<text name="code2" model="puzzle_codepad_digit" font_id="0" alignment="cc" text="0" local="0.5 0 0 0 1 0 0 0 1 412 540 -1"/>
		<text name="code3" model="puzzle_codepad_digit" font_id="0" alignment="cc" text="0" local="0.5 0 0 0 1 0 0 0 1 512 540 -1"/>
		<text name="code4" model="puzzle_codepad_digit" font_id="0" alignment="cc" text="0" local="0.5 0 0 0 1 0 0 0 1 612 540 -1"/>
		<text name="code5" model="puzzle_codepad_digit" font_id="0" alignment="cc" text="0" local="0.5 0 0 0 1 0 0 0 1 712 540 -1"/>
		<button_text name="button0" model="puzzle_codepad_key" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 232 420 -1"/>
		<button_text name="button1" model="puzzle_codepad_key" font_id="0" alignment="cc" text="1" local="1 0 0 0 1 0 0 0 1 392 420 -1"/>
		<button_text name="button2" model="puzzle_codepad_key" font_id="0" alignment="cc" text="2" local="1 0 0 0 1 0 0 0 1 552 420 -1"/>
		<button_text name="button3" model="puzzle_codepad_key" font_id="0" alignment="cc" text="3" local="1 0 0 0 1 0 0 0 1 712 420 -1"/>
		<button_text name="button4" model="puzzle_codepad_key" font_id="0" alignment="cc" text="4" local="1 0 0 0 1 0 0 0 1 232 340 -1"/>
		<button_text name="button5" model="puzzle_codepad_key" font_id="0" alignment="cc" text="5" local="1 0 0 0 1 0 0 0 1 392 340 -1"/>
		<button_text name="button6" model="puzzle_codepad_key" font_id="0" alignment="cc" text="6" local="1 0 0 0 1 0 0 0 1 552 340 -1"/>
		<button_text name="button7" model="puzzle_codepad_key" font_id="0" alignment="cc" text="7" local="1 0 0 0 1 0 0 0 1 712 340 -1"/>
		<button_text name="button8" model="puzzle_codepad_key" font_id="0" alignment="cc" text="8" local="1 0 0 0 1 0 0 0 1 232 260 -1"/>
		<button_text name="button9" model="puzzle_codepad_key" font_id="0" alignment="cc" text="9" local="1 0 0 0 1 0 0 0 1 392 260 -1"/>
		<button_text name="button10" model="puzzle_codepad_key" font_id="0" alignment="cc" text="10" local="1 0 0 0 1 0 0 0 1 552 260 -1"/>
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
			<text name="description" model="widget_area_wide" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 292 653 0"/>
		</object>
		<geometry name="scope" model="puzzle_periscope_scope" local="1.1111 0 0 0 1.2308 0 0 0 1 112 64 0"/>
		<object name="esb" motion="mg_scope_steps" local="1 0 0 0 1 0 0 0 1 428 216 -1">
			<add_motion name="left" first="1" last="2" length="0.3"/>
			<add_motion name="right" first="3" last="4" length="0.3"/>
			<add_motion name="up" first="5" last="6" length="0.3"/>
			<add_motion name="down" first="7" last="8" length="0.3"/>
			<geometry name="board" model="puzzle_periscope_sea" local="1 0 0 0 1 0 0 0 1 0 0 0"/>
			<geometry name="window" model="puzzle_periscope_mark" local="1 0 0 0 1 0 0 0 1 224 280 -1"/>
		</object>
		<geometry name="rim" model="puzzle_periscope_rim" local="1.1111 0 0 0 1.2308 0 0 0 1 112 64 -2.5"/>
		<geometry name="sight" model="puzzle_periscope_sight" local="1 0 0 0 1 0 0 0 1 428 216 -3"/>
		<button name="button_left" model="puzzle_periscope_left" local="1 0 0 0 1 0 0 0 1 760 360 -2"/>
		<button name="button_right" model="puzzle_periscope_right" local="1 0 0 0 1 0 0 0 1 840 360 -2"/>
		<button name="button_up" model="puzzle_periscope_up" local="1 0 0 0 1 0 0 0 1 800 400 -2"/>
		<button name="button_down" model="puzzle_periscope_down" local="1 0 0 0 1 0 0 0 1 800 320 -2"/>
		<button name="button_center" model="puzzle_periscope_center" local="1 0 0 0 1 0 0 0 1 800 360 -2"/>
		<geometry name="lamp" model="puzzle_periscope_lamp" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 792 560 -2">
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
		<geometry name="doors" model="puzzle_statue_doors" motion="mg_lid" local="1 0 0 0 1 0 0 0 1 192 144 0">
			<add_motion name="open_doors" first="0" last="1" length="1"/>
		</geometry>
		<object name="body" local="1 0 0 0 1 0 0 0 1 0 0 -1">
			<geometry name="1_pero" model="puzzle_statue_feather" motion="mg_lid" local="1 0 0 0 1 0 0 0 1 360 520 -1">
				<add_motion name="1_pero_hit1" first="0" last="1" length="0.5"/>
			</geometry>
			<geometry name="2_pero" model="puzzle_statue_feather" motion="mg_lid" local="1 0 0 0 1 0 0 0 1 440 540 -1">
				<add_motion name="2_pero_hit1" first="0" last="1" length="0.5"/>
			</geometry>
			<geometry name="3_pero" model="puzzle_statue_feather" motion="mg_lid" local="1 0 0 0 1 0 0 0 1 520 550 -1">
				<add_motion name="3_pero_hit1" first="0" last="1" length="0.5"/>
			</geometry>
			<geometry name="4_pero" model="puzzle_statue_feather" motion="mg_lid" local="1 0 0 0 1 0 0 0 1 600 540 -1">
				<add_motion name="4_pero_hit1" first="0" last="1" length="0.5"/>
			</geometry>
			<geometry name="5_pero" model="puzzle_statue_feather" motion="mg_lid" local="1 0 0 0 1 0 0 0 1 680 520 -1">
				<add_motion name="5_pero_hit1" first="0" last="1" length="0.5"/>
			</geometry>
			<geometry name="head" model="puzzle_statue_head" motion="mg_lid" local="1 0 0 0 1 0 0 0 1 480 420 -1">
				<add_motion name="head_hit1" first="0" last="1" length="0.5"/>
			</geometry>
			<geometry name="l_arm" model="puzzle_statue_arm_l" motion="mg_lid" local="1 0 0 0 1 0 0 0 1 340 320 -1">
				<add_motion name="l_arm_hit1" first="0" last="1" length="0.5"/>
			</geometry>
			<geometry name="r_arm" model="puzzle_statue_arm_r" motion="mg_lid" local="1 0 0 0 1 0 0 0 1 640 320 -1">
				<add_motion name="r_arm_hit1" first="0" last="1" length="0.5"/>
			</geometry>
		</object>
	</resource>
	<resource name="safe" type="scene_resource">
		<object name="border" motion="mg_window">
			<geometry name="frame" model="mg_frame" local="1 0 0 0 1 0 0 0 1 112 64 0"/>
			<button name="close" model="mg_close" local="1 0 0 0 1 0 0 0 1 852 654 0"/>
			<button name="skip" model="mg_skip" local="1 0 0 0 1 0 0 0 1 132 74 0"/>
			<geometry name="bar" model="mg_bar" motion="mg_fill" local="1 0 0 0 1 0 0 0 1 272 88 0">
				<add_motion name="fill" first="0" last="1" length="2"/>
				<add_motion name="complete" first="1" last="3" length="0.5"/>
			</geometry>
			<text name="description" model="widget_line" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 382 660 0"/>
		</object>
		<geometry name="door" model="puzzle_safe_door" local="1 0 0 0 1 0 0 0 1 302 184 0"/>
		<geometry name="handle" model="puzzle_safe_dial" motion="mg_dial" local="2 0 0 0 2 0 0 0 1 512 384 -1">
			<add_motion name="rotate" first="0" last="10" length="1"/>
		</geometry>
		<geometry name="symbol_1_active" model="puzzle_safe_symbol1" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 272 580 -1">
			<add_motion name="light" first="0" last="1" length="0.5"/>
		</geometry>
		<geometry name="symbol_2_active" model="puzzle_safe_symbol2" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 336 580 -1">
			<add_motion name="light" first="0" last="1" length="0.5"/>
		</geometry>
		<geometry name="symbol_3_active" model="puzzle_safe_symbol3" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 400 580 -1">
			<add_motion name="light" first="0" last="1" length="0.5"/>
		</geometry>
		<geometry name="symbol_4_active" model="puzzle_safe_symbol4" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 464 580 -1">
			<add_motion name="light" first="0" last="1" length="0.5"/>
		</geometry>
		<geometry name="symbol_5_active" model="puzzle_safe_symbol5" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 528 580 -1">
			<add_motion name="light" first="0" last="1" length="0.5"/>
		</geometry>
		<geometry name="symbol_6_active" model="puzzle_safe_symbol6" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 592 580 -1">
			<add_motion name="light" first="0" last="1" length="0.5"/>
		</geometry>
		<geometry name="symbol_7_active" model="puzzle_safe_symbol7" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 656 580 -1">
			<add_motion name="light" first="0" last="1" length="0.5"/>
		</geometry>
		<geometry name="symbol_8_active" model="puzzle_safe_symbol8" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 720 580 -1">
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
		<geometry name="walik_1" model="puzzle_platens_roller" motion="mg_roller" local="1 0 0 0 1 0 0 0 1 302 360 -1">
			<add_motion name="wal1" first="0" last="1" length="0.4"/>
		</geometry>
		<geometry name="walik_2" model="puzzle_platens_roller" motion="mg_roller" local="1 0 0 0 1 0 0 0 1 386 360 -1">
			<add_motion name="wal1" first="0" last="1" length="0.4"/>
		</geometry>
		<geometry name="walik_3" model="puzzle_platens_roller" motion="mg_roller" local="1 0 0 0 1 0 0 0 1 470 360 -1">
			<add_motion name="wal1" first="0" last="1" length="0.4"/>
		</geometry>
		<geometry name="walik_4" model="puzzle_platens_roller" motion="mg_roller" local="1 0 0 0 1 0 0 0 1 554 360 -1">
			<add_motion name="wal1" first="0" last="1" length="0.4"/>
		</geometry>
		<geometry name="walik_5" model="puzzle_platens_roller" motion="mg_roller" local="1 0 0 0 1 0 0 0 1 638 360 -1">
			<add_motion name="wal1" first="0" last="1" length="0.4"/>
		</geometry>
		<geometry name="walik_6" model="puzzle_platens_roller" motion="mg_roller" local="1 0 0 0 1 0 0 0 1 722 360 -1">
			<add_motion name="wal1" first="0" last="1" length="0.4"/>
		</geometry>
		<geometry name="socket_red_1" model="puzzle_platens_socket" local="1 0 0 0 1 0 0 0 1 400 490 -1"/>
		<geometry name="lamp_red_1" model="puzzle_platens_lamp_red" motion="mg_window" color="0" local="1 0 0 0 1 0 0 0 1 400 490 -2">
			<add_motion name="fadeon" first="0" last="1" length="0.3"/>
		</geometry>
		<geometry name="socket_red_2" model="puzzle_platens_socket" local="1 0 0 0 1 0 0 0 1 448 490 -1"/>
		<geometry name="lamp_red_2" model="puzzle_platens_lamp_red" motion="mg_window" color="0" local="1 0 0 0 1 0 0 0 1 448 490 -2">
			<add_motion name="fadeon" first="0" last="1" length="0.3"/>
		</geometry>
		<geometry name="socket_red_3" model="puzzle_platens_socket" local="1 0 0 0 1 0 0 0 1 496 490 -1"/>
		<geometry name="lamp_red_3" model="puzzle_platens_lamp_red" motion="mg_window" color="0" local="1 0 0 0 1 0 0 0 1 496 490 -2">
			<add_motion name="fadeon" first="0" last="1" length="0.3"/>
		</geometry>
		<geometry name="socket_red_4" model="puzzle_platens_socket" local="1 0 0 0 1 0 0 0 1 544 490 -1"/>
		<geometry name="lamp_red_4" model="puzzle_platens_lamp_red" motion="mg_window" color="0" local="1 0 0 0 1 0 0 0 1 544 490 -2">
			<add_motion name="fadeon" first="0" last="1" length="0.3"/>
		</geometry>
		<geometry name="socket_red_5" model="puzzle_platens_socket" local="1 0 0 0 1 0 0 0 1 592 490 -1"/>
		<geometry name="lamp_red_5" model="puzzle_platens_lamp_red" motion="mg_window" color="0" local="1 0 0 0 1 0 0 0 1 592 490 -2">
			<add_motion name="fadeon" first="0" last="1" length="0.3"/>
		</geometry>
		<geometry name="socket_green_1" model="puzzle_platens_socket" local="1 0 0 0 1 0 0 0 1 400 524 -1"/>
		<geometry name="lamp_green_1" model="puzzle_platens_lamp_green" motion="mg_window" color="0" local="1 0 0 0 1 0 0 0 1 400 524 -2">
			<add_motion name="fadeon" first="0" last="1" length="0.3"/>
		</geometry>
		<geometry name="socket_green_2" model="puzzle_platens_socket" local="1 0 0 0 1 0 0 0 1 448 524 -1"/>
		<geometry name="lamp_green_2" model="puzzle_platens_lamp_green" motion="mg_window" color="0" local="1 0 0 0 1 0 0 0 1 448 524 -2">
			<add_motion name="fadeon" first="0" last="1" length="0.3"/>
		</geometry>
		<geometry name="socket_green_3" model="puzzle_platens_socket" local="1 0 0 0 1 0 0 0 1 496 524 -1"/>
		<geometry name="lamp_green_3" model="puzzle_platens_lamp_green" motion="mg_window" color="0" local="1 0 0 0 1 0 0 0 1 496 524 -2">
			<add_motion name="fadeon" first="0" last="1" length="0.3"/>
		</geometry>
		<geometry name="socket_green_4" model="puzzle_platens_socket" local="1 0 0 0 1 0 0 0 1 544 524 -1"/>
		<geometry name="lamp_green_4" model="puzzle_platens_lamp_green" motion="mg_window" color="0" local="1 0 0 0 1 0 0 0 1 544 524 -2">
			<add_motion name="fadeon" first="0" last="1" length="0.3"/>
		</geometry>
		<geometry name="socket_green_5" model="puzzle_platens_socket" local="1 0 0 0 1 0 0 0 1 592 524 -1"/>
		<geometry name="lamp_green_5" model="puzzle_platens_lamp_green" motion="mg_window" color="0" local="1 0 0 0 1 0 0 0 1 592 524 -2">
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
		<geometry name="flute" model="puzzle_tube_flute" local="1 0 0 0 1 0 0 0 1 192 84 0"/>
		<geometry name="open_1" model="puzzle_tube_stage" motion="mg_window" color="0" local="1 0 0 0 1 0 0 0 1 412 530 -1">
			<add_motion name="open_1_on" first="0" last="1" length="0.3"/>
			<add_motion name="open_1_off" first="1" last="2" length="0.3"/>
		</geometry>
		<geometry name="open_2" model="puzzle_tube_stage" motion="mg_window" color="0" local="1 0 0 0 1 0 0 0 1 412 500 -1">
			<add_motion name="open_2_on" first="0" last="1" length="0.3"/>
			<add_motion name="open_2_off" first="1" last="2" length="0.3"/>
		</geometry>
		<geometry name="open_3" model="puzzle_tube_stage" motion="mg_window" color="0" local="1 0 0 0 1 0 0 0 1 412 470 -1">
			<add_motion name="open_3_on" first="0" last="1" length="0.3"/>
			<add_motion name="open_3_off" first="1" last="2" length="0.3"/>
		</geometry>
		<geometry name="open_4" model="puzzle_tube_stage" motion="mg_window" color="0" local="1 0 0 0 1 0 0 0 1 412 440 -1">
			<add_motion name="open_4_on" first="0" last="1" length="0.3"/>
			<add_motion name="open_4_off" first="1" last="2" length="0.3"/>
		</geometry>
		<geometry name="open_5" model="puzzle_tube_stage" motion="mg_window" color="0" local="1 0 0 0 1 0 0 0 1 412 410 -1">
			<add_motion name="open_5_on" first="0" last="1" length="0.3"/>
			<add_motion name="open_5_off" first="1" last="2" length="0.3"/>
		</geometry>
		<geometry name="kapan_off_1" model="puzzle_tube_valve" motion="mg_window" local="1 0 0 0 1 0 0 0 1 272 300 -2">
			<add_motion name="klapan_1_off_fadein" first="0" last="1" length="0.2"/>
			<add_motion name="klapan_1_off_fadeout" first="1" last="2" length="0.2"/>
		</geometry>
		<geometry name="kapan_on_1" model="puzzle_tube_valve_pressed" motion="mg_window" color="0" local="1 0 0 0 1 0 0 0 1 284 312 -3">
			<add_motion name="klapan_1_on_fadein" first="0" last="1" length="0.2"/>
			<add_motion name="klapan_1_on_fadeout" first="1" last="2" length="0.2"/>
		</geometry>
		<geometry name="kapan_off_2" model="puzzle_tube_valve" motion="mg_window" local="1 0 0 0 1 0 0 0 1 382 300 -2">
			<add_motion name="klapan_2_off_fadein" first="0" last="1" length="0.2"/>
			<add_motion name="klapan_2_off_fadeout" first="1" last="2" length="0.2"/>
		</geometry>
		<geometry name="kapan_on_2" model="puzzle_tube_valve_pressed" motion="mg_window" color="0" local="1 0 0 0 1 0 0 0 1 394 312 -3">
			<add_motion name="klapan_2_on_fadein" first="0" last="1" length="0.2"/>
			<add_motion name="klapan_2_on_fadeout" first="1" last="2" length="0.2"/>
		</geometry>
		<geometry name="kapan_off_3" model="puzzle_tube_valve" motion="mg_window" local="1 0 0 0 1 0 0 0 1 492 300 -2">
			<add_motion name="klapan_3_off_fadein" first="0" last="1" length="0.2"/>
			<add_motion name="klapan_3_off_fadeout" first="1" last="2" length="0.2"/>
		</geometry>
		<geometry name="kapan_on_3" model="puzzle_tube_valve_pressed" motion="mg_window" color="0" local="1 0 0 0 1 0 0 0 1 504 312 -3">
			<add_motion name="klapan_3_on_fadein" first="0" last="1" length="0.2"/>
			<add_motion name="klapan_3_on_fadeout" first="1" last="2" length="0.2"/>
		</geometry>
		<geometry name="kapan_off_4" model="puzzle_tube_valve" motion="mg_window" local="1 0 0 0 1 0 0 0 1 602 300 -2">
			<add_motion name="klapan_4_off_fadein" first="0" last="1" length="0.2"/>
			<add_motion name="klapan_4_off_fadeout" first="1" last="2" length="0.2"/>
		</geometry>
		<geometry name="kapan_on_4" model="puzzle_tube_valve_pressed" motion="mg_window" color="0" local="1 0 0 0 1 0 0 0 1 614 312 -3">
			<add_motion name="klapan_4_on_fadein" first="0" last="1" length="0.2"/>
			<add_motion name="klapan_4_on_fadeout" first="1" last="2" length="0.2"/>
		</geometry>
		<geometry name="kapan_off_5" model="puzzle_tube_valve" motion="mg_window" local="1 0 0 0 1 0 0 0 1 712 300 -2">
			<add_motion name="klapan_5_off_fadein" first="0" last="1" length="0.2"/>
			<add_motion name="klapan_5_off_fadeout" first="1" last="2" length="0.2"/>
		</geometry>
		<geometry name="kapan_on_5" model="puzzle_tube_valve_pressed" motion="mg_window" color="0" local="1 0 0 0 1 0 0 0 1 724 312 -3">
			<add_motion name="klapan_5_on_fadein" first="0" last="1" length="0.2"/>
			<add_motion name="klapan_5_on_fadeout" first="1" last="2" length="0.2"/>
		</geometry>
		<geometry name="key" model="puzzle_tube_key" motion="mg_window" color="0" local="1 0 0 0 1 0 0 0 1 512 200 -2">
			<add_motion name="key" first="0" last="1" length="0.4"/>
		</geometry>
	</resource>
	<resource name="picture" type="scene_resource">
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
		<geometry name="back" model="puzzle_picture_back" local="1 0 0 0 1 0 0 0 1 112 84 0"/>
		<geometry name="dummy_1_1" model="puzzle_picture_place" motion="mg_picture_steps" local="1 0 0 0 1 0 0 0 1 272 444 -1">
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="fly_to_2" first="7" last="8" length="0.5"/>
			<add_motion name="fly_to_3" first="9" last="10" length="0.5"/>
			<add_motion name="fly_to_4" first="11" last="12" length="0.5"/>
		</geometry>
		<geometry name="dummy_1_2" model="puzzle_picture_place" motion="mg_picture_steps" local="1 0 0 0 1 0 0 0 1 392 444 -1">
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="fly_to_1" first="5" last="6" length="0.5"/>
			<add_motion name="fly_to_3" first="7" last="8" length="0.5"/>
			<add_motion name="fly_to_4" first="9" last="10" length="0.5"/>
		</geometry>
		<geometry name="dummy_1_3" model="puzzle_picture_place" motion="mg_picture_steps" local="1 0 0 0 1 0 0 0 1 512 444 -1">
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="fly_to_1" first="3" last="4" length="0.5"/>
			<add_motion name="fly_to_2" first="5" last="6" length="0.5"/>
			<add_motion name="fly_to_4" first="7" last="8" length="0.5"/>
		</geometry>
		<geometry name="dummy_1_4" model="puzzle_picture_place" motion="mg_picture_steps" local="1 0 0 0 1 0 0 0 1 632 444 -1">
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="fly_to_1" first="1" last="2" length="0.5"/>
			<add_motion name="fly_to_2" first="3" last="4" length="0.5"/>
			<add_motion name="fly_to_3" first="5" last="6" length="0.5"/>
		</geometry>
		<geometry name="ring_1_1" model="puzzle_picture_piece_1_1" local="1 0 0 0 1 0 0 0 1 392 444 -2"/>
		<geometry name="ring_1_2" model="puzzle_picture_piece_1_2" local="1 0 0 0 1 0 0 0 1 632 444 -2"/>
		<geometry name="ring_1_3" model="puzzle_picture_piece_1_3" local="1 0 0 0 1 0 0 0 1 272 444 -2"/>
		<geometry name="ring_1_4" model="puzzle_picture_piece_1_4" local="1 0 0 0 1 0 0 0 1 512 444 -2"/>
		<geometry name="dummy_2_1" model="puzzle_picture_place" motion="mg_picture_steps" local="1 0 0 0 1 0 0 0 1 272 324 -1">
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="fly_to_2" first="7" last="8" length="0.5"/>
			<add_motion name="fly_to_3" first="9" last="10" length="0.5"/>
			<add_motion name="fly_to_4" first="11" last="12" length="0.5"/>
		</geometry>
		<geometry name="dummy_2_2" model="puzzle_picture_place" motion="mg_picture_steps" local="1 0 0 0 1 0 0 0 1 392 324 -1">
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="fly_to_1" first="5" last="6" length="0.5"/>
			<add_motion name="fly_to_3" first="7" last="8" length="0.5"/>
			<add_motion name="fly_to_4" first="9" last="10" length="0.5"/>
		</geometry>
		<geometry name="dummy_2_3" model="puzzle_picture_place" motion="mg_picture_steps" local="1 0 0 0 1 0 0 0 1 512 324 -1">
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="fly_to_1" first="3" last="4" length="0.5"/>
			<add_motion name="fly_to_2" first="5" last="6" length="0.5"/>
			<add_motion name="fly_to_4" first="7" last="8" length="0.5"/>
		</geometry>
		<geometry name="dummy_2_4" model="puzzle_picture_place" motion="mg_picture_steps" local="1 0 0 0 1 0 0 0 1 632 324 -1">
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="fly_to_1" first="1" last="2" length="0.5"/>
			<add_motion name="fly_to_2" first="3" last="4" length="0.5"/>
			<add_motion name="fly_to_3" first="5" last="6" length="0.5"/>
		</geometry>
		<geometry name="ring_2_1" model="puzzle_picture_piece_2_1" local="1 0 0 0 1 0 0 0 1 632 324 -2"/>
		<geometry name="ring_2_2" model="puzzle_picture_piece_2_2" local="1 0 0 0 1 0 0 0 1 272 324 -2"/>
		<geometry name="ring_2_3" model="puzzle_picture_piece_2_3" local="1 0 0 0 1 0 0 0 1 512 324 -2"/>
		<geometry name="ring_2_4" model="puzzle_picture_piece_2_4" local="1 0 0 0 1 0 0 0 1 392 324 -2"/>
		<geometry name="dummy_3_1" model="puzzle_picture_place" motion="mg_picture_steps" local="1 0 0 0 1 0 0 0 1 272 204 -1">
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="fly_to_2" first="7" last="8" length="0.5"/>
			<add_motion name="fly_to_3" first="9" last="10" length="0.5"/>
			<add_motion name="fly_to_4" first="11" last="12" length="0.5"/>
		</geometry>
		<geometry name="dummy_3_2" model="puzzle_picture_place" motion="mg_picture_steps" local="1 0 0 0 1 0 0 0 1 392 204 -1">
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="fly_to_1" first="5" last="6" length="0.5"/>
			<add_motion name="fly_to_3" first="7" last="8" length="0.5"/>
			<add_motion name="fly_to_4" first="9" last="10" length="0.5"/>
		</geometry>
		<geometry name="dummy_3_3" model="puzzle_picture_place" motion="mg_picture_steps" local="1 0 0 0 1 0 0 0 1 512 204 -1">
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="fly_to_1" first="3" last="4" length="0.5"/>
			<add_motion name="fly_to_2" first="5" last="6" length="0.5"/>
			<add_motion name="fly_to_4" first="7" last="8" length="0.5"/>
		</geometry>
		<geometry name="dummy_3_4" model="puzzle_picture_place" motion="mg_picture_steps" local="1 0 0 0 1 0 0 0 1 632 204 -1">
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="fly_to_1" first="1" last="2" length="0.5"/>
			<add_motion name="fly_to_2" first="3" last="4" length="0.5"/>
			<add_motion name="fly_to_3" first="5" last="6" length="0.5"/>
		</geometry>
		<geometry name="ring_3_1" model="puzzle_picture_piece_3_1" local="1 0 0 0 1 0 0 0 1 512 204 -2"/>
		<geometry name="ring_3_2" model="puzzle_picture_piece_3_2" local="1 0 0 0 1 0 0 0 1 632 204 -2"/>
		<geometry name="ring_3_3" model="puzzle_picture_piece_3_3" local="1 0 0 0 1 0 0 0 1 392 204 -2"/>
		<geometry name="ring_3_4" model="puzzle_picture_piece_3_4" local="1 0 0 0 1 0 0 0 1 272 204 -2"/>
	</resource>
	<resource name="skull" type="scene_resource">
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
		<geometry name="background" model="puzzle_skull_back" local="1 0 0 0 1.0667 0 0 0 1 112 64 0"/>
		<geometry name="skill" model="puzzle_skull_skill" local="1 0 0 0 1 0 0 0 1 512 384 -1"/>
		<geometry name="point_1" model="puzzle_skull_socket" local="1 0 0 0 1 0 0 0 1 340 560 -1"/>
		<geometry name="point_2" model="puzzle_skull_socket" local="1 0 0 0 1 0 0 0 1 684 560 -1"/>
		<geometry name="point_3" model="puzzle_skull_socket" local="1 0 0 0 1 0 0 0 1 684 208 -1"/>
		<geometry name="point_4" model="puzzle_skull_socket" local="1 0 0 0 1 0 0 0 1 340 208 -1"/>
		<geometry name="laser_blue" model="puzzle_skull_emitter_blue" ray="right" local="1 0 0 0 1 0 0 0 1 160 560 -2"/>
		<geometry name="reflector_blue_2" model="puzzle_skull_reflector_blue" local="1 0 0 0 1 0 0 0 1 340 650 -1"/>
		<geometry name="laser_red" model="puzzle_skull_emitter_red" ray="down" local="1 0 0 0 1 0 0 0 1 684 660 -2"/>
		<geometry name="reflector_red_2" model="puzzle_skull_reflector_red" local="1 0 0 0 1 0 0 0 1 860 560 -1"/>
		<geometry name="laser_green" model="puzzle_skull_emitter_green" ray="left" local="1 0 0 0 1 0 0 0 1 864 208 -2"/>
		<geometry name="reflector_green_2" model="puzzle_skull_reflector_green" local="1 0 0 0 1 0 0 0 1 684 130 -1"/>
		<geometry name="laser_yello" model="puzzle_skull_emitter_yellow" ray="up" local="1 0 0 0 1 0 0 0 1 340 130 -2"/>
		<geometry name="reflector_yello_2" model="puzzle_skull_reflector_yellow" local="1 0 0 0 1 0 0 0 1 160 208 -1"/>
		<geometry name="tube_3" model="puzzle_skull_tube3" local="1 0 0 0 1 0 0 0 1 250 384 -3"/>
		<geometry name="tube_1" model="puzzle_skull_tube1" local="1 0 0 0 1 0 0 0 1 380 384 -3"/>
		<geometry name="tube_4" model="puzzle_skull_tube4" local="1 0 0 0 1 0 0 0 1 644 384 -3"/>
		<geometry name="tube_2" model="puzzle_skull_tube2" local="1 0 0 0 1 0 0 0 1 774 384 -3"/>
	</resource>
	<resource name="tower" type="scene_resource">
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
		<geometry name="back" model="puzzle_tower_back" local="1 0 0 0 1 0 0 0 1 112 84 0"/>
		<geometry name="hole_0" model="puzzle_tower_hole" local="1 0 0 0 1 0 0 0 1 512 594 -1"/>
		<geometry name="hole_1" model="puzzle_tower_hole" local="1 0 0 0 1 0 0 0 1 512 524 -1"/>
		<geometry name="hole_2" model="puzzle_tower_hole" local="1 0 0 0 1 0 0 0 1 372 384 -1"/>
		<geometry name="hole_3" model="puzzle_tower_hole" local="1 0 0 0 1 0 0 0 1 652 384 -1"/>
		<geometry name="hole_4" model="puzzle_tower_hole" local="1 0 0 0 1 0 0 0 1 512 454 -1"/>
		<geometry name="hole_5" model="puzzle_tower_hole" local="1 0 0 0 1 0 0 0 1 302 384 -1"/>
		<geometry name="hole_6" model="puzzle_tower_hole" local="1 0 0 0 1 0 0 0 1 442 384 -1"/>
		<geometry name="hole_7" model="puzzle_tower_hole" local="1 0 0 0 1 0 0 0 1 512 244 -1"/>
		<geometry name="hole_8" model="puzzle_tower_hole" local="1 0 0 0 1 0 0 0 1 512 174 -1"/>
		<geometry name="hole_9" model="puzzle_tower_hole" local="1 0 0 0 1 0 0 0 1 512 314 -1"/>
		<geometry name="hole_10" model="puzzle_tower_hole" local="1 0 0 0 1 0 0 0 1 582 384 -1"/>
		<geometry name="hole_11" model="puzzle_tower_hole" local="1 0 0 0 1 0 0 0 1 722 384 -1"/>
		<object name="dummy_0" motion="mg_tower_steps" local="1 0 0 0 1 0 0 0 1 372 384 -1">
			<add_motion name="reset" first="0" last="1" length="0.05"/>
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="up" first="17" last="18" length="0.4"/>
			<add_motion name="down" first="19" last="20" length="0.4"/>
			<add_motion name="left" first="5" last="6" length="0.4"/>
			<add_motion name="right" first="7" last="8" length="0.4"/>
		</object>
		<object name="dummy_1" motion="mg_tower_steps" local="1 0 0 0 1 0 0 0 1 652 384 -1">
			<add_motion name="reset" first="0" last="1" length="0.05"/>
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="up" first="21" last="22" length="0.4"/>
			<add_motion name="down" first="23" last="24" length="0.4"/>
			<add_motion name="left" first="5" last="6" length="0.4"/>
			<add_motion name="right" first="7" last="8" length="0.4"/>
		</object>
		<object name="dummy_2" motion="mg_tower_steps" local="1 0 0 0 1 0 0 0 1 512 244 -1">
			<add_motion name="reset" first="0" last="1" length="0.05"/>
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="up" first="1" last="2" length="0.4"/>
			<add_motion name="down" first="3" last="4" length="0.4"/>
			<add_motion name="left" first="21" last="22" length="0.4"/>
			<add_motion name="right" first="17" last="18" length="0.4"/>
		</object>
		<object name="dummy_3" motion="mg_tower_steps" local="1 0 0 0 1 0 0 0 1 512 524 -1">
			<add_motion name="reset" first="0" last="1" length="0.05"/>
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="up" first="1" last="2" length="0.4"/>
			<add_motion name="down" first="3" last="4" length="0.4"/>
			<add_motion name="left" first="23" last="24" length="0.4"/>
			<add_motion name="right" first="19" last="20" length="0.4"/>
		</object>
		<object name="dummy_4" motion="mg_tower_steps" local="1 0 0 0 1 0 0 0 1 442 384 -1">
			<add_motion name="reset" first="0" last="1" length="0.05"/>
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="up" first="9" last="10" length="0.4"/>
			<add_motion name="down" first="11" last="12" length="0.4"/>
			<add_motion name="left" first="5" last="6" length="0.4"/>
		</object>
		<object name="dummy_5" motion="mg_tower_steps" local="1 0 0 0 1 0 0 0 1 582 384 -1">
			<add_motion name="reset" first="0" last="1" length="0.05"/>
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="up" first="13" last="14" length="0.4"/>
			<add_motion name="down" first="15" last="16" length="0.4"/>
			<add_motion name="right" first="7" last="8" length="0.4"/>
		</object>
		<object name="dummy_6" motion="mg_tower_steps" local="1 0 0 0 1 0 0 0 1 512 314 -1">
			<add_motion name="reset" first="0" last="1" length="0.05"/>
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="down" first="3" last="4" length="0.4"/>
			<add_motion name="left" first="13" last="14" length="0.4"/>
			<add_motion name="right" first="9" last="10" length="0.4"/>
		</object>
		<object name="dummy_7" motion="mg_tower_steps" local="1 0 0 0 1 0 0 0 1 512 454 -1">
			<add_motion name="reset" first="0" last="1" length="0.05"/>
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="up" first="1" last="2" length="0.4"/>
			<add_motion name="left" first="15" last="16" length="0.4"/>
			<add_motion name="right" first="11" last="12" length="0.4"/>
		</object>
		<object name="dummy_8" motion="mg_tower_steps" local="1 0 0 0 1 0 0 0 1 302 384 -1">
			<add_motion name="reset" first="0" last="1" length="0.05"/>
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="right" first="7" last="8" length="0.4"/>
		</object>
		<object name="dummy_9" motion="mg_tower_steps" local="1 0 0 0 1 0 0 0 1 512 594 -1">
			<add_motion name="reset" first="0" last="1" length="0.05"/>
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="down" first="3" last="4" length="0.4"/>
		</object>
		<object name="dummy_10" motion="mg_tower_steps" local="1 0 0 0 1 0 0 0 1 722 384 -1">
			<add_motion name="reset" first="0" last="1" length="0.05"/>
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="left" first="5" last="6" length="0.4"/>
		</object>
		<object name="dummy_11" motion="mg_tower_steps" local="1 0 0 0 1 0 0 0 1 512 174 -1">
			<add_motion name="reset" first="0" last="1" length="0.05"/>
			<add_motion name="start" first="0" last="1" length="0.05"/>
			<add_motion name="up" first="1" last="2" length="0.4"/>
		</object>
		<geometry name="ball_green_1" model="puzzle_tower_ball_green" local="1 0 0 0 1 0 0 0 1 442 384 -3"/>
		<geometry name="ball_green_2" model="puzzle_tower_ball_green" local="1 0 0 0 1 0 0 0 1 582 384 -3"/>
		<geometry name="ball_red_1" model="puzzle_tower_ball_red" local="1 0 0 0 1 0 0 0 1 652 384 -3"/>
		<geometry name="ball_red_2" model="puzzle_tower_ball_red" local="1 0 0 0 1 0 0 0 1 512 454 -3"/>
		<geometry name="ball_white_1" model="puzzle_tower_ball_white" local="1 0 0 0 1 0 0 0 1 512 524 -3"/>
		<geometry name="ball_white_2" model="puzzle_tower_ball_white" local="1 0 0 0 1 0 0 0 1 512 244 -3"/>
		<geometry name="ball_yellow_1" model="puzzle_tower_ball_yellow" local="1 0 0 0 1 0 0 0 1 372 384 -3"/>
		<geometry name="ball_yellow_2" model="puzzle_tower_ball_yellow" local="1 0 0 0 1 0 0 0 1 512 314 -3"/>
		<geometry name="ring" model="puzzle_tower_carrier" motion="mg_spin4" local="1 0 0 0 1 0 0 0 1 512 384 -2">
			<add_motion name="ring0" first="0" last="1" length="0.6"/>
			<add_motion name="ring1" first="1" last="2" length="0.6"/>
			<add_motion name="ring2" first="2" last="3" length="0.6"/>
			<add_motion name="ring3" first="3" last="4" length="0.6"/>
			<add_motion name="start" first="0" last="0.001" length="0.01"/>
		</geometry>
	</resource>
	<resource name="triangles" type="scene_resource">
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
		<geometry name="back" model="puzzle_triangles_back" local="1 0 0 0 1 0 0 0 1 112 84 0"/>
		<geometry name="triangle_0" model="puzzle_triangles_tri" motion="mg_spin3" local="1 0 0 0 1 0 0 0 1 512 522.5641 -1">
			<add_motion name="rotation0" first="0" last="1" length="0.3"/>
			<add_motion name="rotation1" first="1" last="2" length="0.3"/>
			<add_motion name="rotation2" first="2" last="3" length="0.3"/>
			<geometry name="mark_0" model="puzzle_triangles_light_green" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -1"/>
			<geometry name="mark_1" model="puzzle_triangles_light_white" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 18 10.3923 -1"/>
			<geometry name="mark_2" model="puzzle_triangles_light_red" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -1"/>
			<geometry name="light_0_green" model="puzzle_triangles_light_green" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -2"/>
			<geometry name="light_1_white" model="puzzle_triangles_light_white" local="1 0 0 0 1 0 0 0 1 18 10.3923 -2"/>
			<geometry name="light_2_red" model="puzzle_triangles_light_red" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -2"/>
		</geometry>
		<geometry name="triangle_1" model="puzzle_triangles_tri" motion="mg_spin3" local="1 0 0 0 1 0 0 0 1 452 418.641 -1">
			<add_motion name="rotation0" first="0" last="1" length="0.3"/>
			<add_motion name="rotation1" first="1" last="2" length="0.3"/>
			<add_motion name="rotation2" first="2" last="3" length="0.3"/>
			<geometry name="mark_0" model="puzzle_triangles_light_red" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -1"/>
			<geometry name="mark_1" model="puzzle_triangles_light_green" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 18 10.3923 -1"/>
			<geometry name="mark_2" model="puzzle_triangles_light_red" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -1"/>
			<geometry name="light_0_red" model="puzzle_triangles_light_red" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -2"/>
			<geometry name="light_1_green" model="puzzle_triangles_light_green" local="1 0 0 0 1 0 0 0 1 18 10.3923 -2"/>
			<geometry name="light_2_red" model="puzzle_triangles_light_red" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -2"/>
		</geometry>
		<geometry name="triangle_2" model="puzzle_triangles_tri" motion="mg_spin3" local="-1 0 0 0 -1 0 0 0 1 512 453.282 -1">
			<add_motion name="rotation0" first="0" last="1" length="0.3"/>
			<add_motion name="rotation1" first="1" last="2" length="0.3"/>
			<add_motion name="rotation2" first="2" last="3" length="0.3"/>
			<geometry name="mark_0" model="puzzle_triangles_light_red" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -1"/>
			<geometry name="mark_1" model="puzzle_triangles_light_yellow" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -1"/>
			<geometry name="mark_2" model="puzzle_triangles_light_green" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 18 10.3923 -1"/>
			<geometry name="light_0_red" model="puzzle_triangles_light_red" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -2"/>
			<geometry name="light_1_yellow" model="puzzle_triangles_light_yellow" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -2"/>
			<geometry name="light_2_green" model="puzzle_triangles_light_green" local="1 0 0 0 1 0 0 0 1 18 10.3923 -2"/>
		</geometry>
		<geometry name="triangle_3" model="puzzle_triangles_tri" motion="mg_spin3" local="1 0 0 0 1 0 0 0 1 572 418.641 -1">
			<add_motion name="rotation0" first="0" last="1" length="0.3"/>
			<add_motion name="rotation1" first="1" last="2" length="0.3"/>
			<add_motion name="rotation2" first="2" last="3" length="0.3"/>
			<geometry name="mark_0" model="puzzle_triangles_light_yellow" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -1"/>
			<geometry name="mark_1" model="puzzle_triangles_light_yellow" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 18 10.3923 -1"/>
			<geometry name="mark_2" model="puzzle_triangles_light_green" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -1"/>
			<geometry name="light_0_yellow" model="puzzle_triangles_light_yellow" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -2"/>
			<geometry name="light_1_yellow" model="puzzle_triangles_light_yellow" local="1 0 0 0 1 0 0 0 1 18 10.3923 -2"/>
			<geometry name="light_2_green" model="puzzle_triangles_light_green" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -2"/>
		</geometry>
		<geometry name="triangle_4" model="puzzle_triangles_tri" motion="mg_spin3" local="1 0 0 0 1 0 0 0 1 392 314.718 -1">
			<add_motion name="rotation0" first="0" last="1" length="0.3"/>
			<add_motion name="rotation1" first="1" last="2" length="0.3"/>
			<add_motion name="rotation2" first="2" last="3" length="0.3"/>
			<geometry name="mark_0" model="puzzle_triangles_light_yellow" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -1"/>
			<geometry name="mark_1" model="puzzle_triangles_light_white" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 18 10.3923 -1"/>
			<geometry name="mark_2" model="puzzle_triangles_light_white" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -1"/>
			<geometry name="light_0_yellow" model="puzzle_triangles_light_yellow" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -2"/>
			<geometry name="light_1_white" model="puzzle_triangles_light_white" local="1 0 0 0 1 0 0 0 1 18 10.3923 -2"/>
			<geometry name="light_2_white" model="puzzle_triangles_light_white" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -2"/>
		</geometry>
		<geometry name="triangle_5" model="puzzle_triangles_tri" motion="mg_spin3" local="-1 0 0 0 -1 0 0 0 1 452 349.359 -1">
			<add_motion name="rotation0" first="0" last="1" length="0.3"/>
			<add_motion name="rotation1" first="1" last="2" length="0.3"/>
			<add_motion name="rotation2" first="2" last="3" length="0.3"/>
			<geometry name="mark_0" model="puzzle_triangles_light_red" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -1"/>
			<geometry name="mark_1" model="puzzle_triangles_light_yellow" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -1"/>
			<geometry name="mark_2" model="puzzle_triangles_light_white" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 18 10.3923 -1"/>
			<geometry name="light_0_red" model="puzzle_triangles_light_red" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -2"/>
			<geometry name="light_1_yellow" model="puzzle_triangles_light_yellow" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -2"/>
			<geometry name="light_2_white" model="puzzle_triangles_light_white" local="1 0 0 0 1 0 0 0 1 18 10.3923 -2"/>
		</geometry>
		<geometry name="triangle_6" model="puzzle_triangles_tri" motion="mg_spin3" local="1 0 0 0 1 0 0 0 1 512 314.718 -1">
			<add_motion name="rotation0" first="0" last="1" length="0.3"/>
			<add_motion name="rotation1" first="1" last="2" length="0.3"/>
			<add_motion name="rotation2" first="2" last="3" length="0.3"/>
			<geometry name="mark_0" model="puzzle_triangles_light_yellow" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -1"/>
			<geometry name="mark_1" model="puzzle_triangles_light_white" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 18 10.3923 -1"/>
			<geometry name="mark_2" model="puzzle_triangles_light_green" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -1"/>
			<geometry name="light_0_yellow" model="puzzle_triangles_light_yellow" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -2"/>
			<geometry name="light_1_white" model="puzzle_triangles_light_white" local="1 0 0 0 1 0 0 0 1 18 10.3923 -2"/>
			<geometry name="light_2_green" model="puzzle_triangles_light_green" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -2"/>
		</geometry>
		<geometry name="triangle_7" model="puzzle_triangles_tri" motion="mg_spin3" local="-1 0 0 0 -1 0 0 0 1 572 349.359 -1">
			<add_motion name="rotation0" first="0" last="1" length="0.3"/>
			<add_motion name="rotation1" first="1" last="2" length="0.3"/>
			<add_motion name="rotation2" first="2" last="3" length="0.3"/>
			<geometry name="mark_0" model="puzzle_triangles_light_green" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -1"/>
			<geometry name="mark_1" model="puzzle_triangles_light_green" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -1"/>
			<geometry name="mark_2" model="puzzle_triangles_light_white" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 18 10.3923 -1"/>
			<geometry name="light_0_green" model="puzzle_triangles_light_green" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -2"/>
			<geometry name="light_1_green" model="puzzle_triangles_light_green" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -2"/>
			<geometry name="light_2_white" model="puzzle_triangles_light_white" local="1 0 0 0 1 0 0 0 1 18 10.3923 -2"/>
		</geometry>
		<geometry name="triangle_8" model="puzzle_triangles_tri" motion="mg_spin3" local="1 0 0 0 1 0 0 0 1 632 314.718 -1">
			<add_motion name="rotation0" first="0" last="1" length="0.3"/>
			<add_motion name="rotation1" first="1" last="2" length="0.3"/>
			<add_motion name="rotation2" first="2" last="3" length="0.3"/>
			<geometry name="mark_0" model="puzzle_triangles_light_green" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -1"/>
			<geometry name="mark_1" model="puzzle_triangles_light_red" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 18 10.3923 -1"/>
			<geometry name="mark_2" model="puzzle_triangles_light_red" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -1"/>
			<geometry name="light_0_green" model="puzzle_triangles_light_green" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -2"/>
			<geometry name="light_1_red" model="puzzle_triangles_light_red" local="1 0 0 0 1 0 0 0 1 18 10.3923 -2"/>
			<geometry name="light_2_red" model="puzzle_triangles_light_red" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -2"/>
		</geometry>
		<geometry name="triangle_9" model="puzzle_triangles_tri" motion="mg_spin3" local="1 0 0 0 1 0 0 0 1 332 210.7949 -1">
			<add_motion name="rotation0" first="0" last="1" length="0.3"/>
			<add_motion name="rotation1" first="1" last="2" length="0.3"/>
			<add_motion name="rotation2" first="2" last="3" length="0.3"/>
			<geometry name="mark_0" model="puzzle_triangles_light_white" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -1"/>
			<geometry name="mark_1" model="puzzle_triangles_light_yellow" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 18 10.3923 -1"/>
			<geometry name="mark_2" model="puzzle_triangles_light_yellow" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -1"/>
			<geometry name="light_0_white" model="puzzle_triangles_light_white" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -2"/>
			<geometry name="light_1_yellow" model="puzzle_triangles_light_yellow" local="1 0 0 0 1 0 0 0 1 18 10.3923 -2"/>
			<geometry name="light_2_yellow" model="puzzle_triangles_light_yellow" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -2"/>
		</geometry>
		<geometry name="triangle_10" model="puzzle_triangles_tri" motion="mg_spin3" local="-1 0 0 0 -1 0 0 0 1 392 245.4359 -1">
			<add_motion name="rotation0" first="0" last="1" length="0.3"/>
			<add_motion name="rotation1" first="1" last="2" length="0.3"/>
			<add_motion name="rotation2" first="2" last="3" length="0.3"/>
			<geometry name="mark_0" model="puzzle_triangles_light_white" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -1"/>
			<geometry name="mark_1" model="puzzle_triangles_light_green" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -1"/>
			<geometry name="mark_2" model="puzzle_triangles_light_yellow" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 18 10.3923 -1"/>
			<geometry name="light_0_white" model="puzzle_triangles_light_white" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -2"/>
			<geometry name="light_1_green" model="puzzle_triangles_light_green" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -2"/>
			<geometry name="light_2_yellow" model="puzzle_triangles_light_yellow" local="1 0 0 0 1 0 0 0 1 18 10.3923 -2"/>
		</geometry>
		<geometry name="triangle_11" model="puzzle_triangles_tri" motion="mg_spin3" local="1 0 0 0 1 0 0 0 1 452 210.7949 -1">
			<add_motion name="rotation0" first="0" last="1" length="0.3"/>
			<add_motion name="rotation1" first="1" last="2" length="0.3"/>
			<add_motion name="rotation2" first="2" last="3" length="0.3"/>
			<geometry name="mark_0" model="puzzle_triangles_light_green" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -1"/>
			<geometry name="mark_1" model="puzzle_triangles_light_yellow" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 18 10.3923 -1"/>
			<geometry name="mark_2" model="puzzle_triangles_light_green" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -1"/>
			<geometry name="light_0_green" model="puzzle_triangles_light_green" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -2"/>
			<geometry name="light_1_yellow" model="puzzle_triangles_light_yellow" local="1 0 0 0 1 0 0 0 1 18 10.3923 -2"/>
			<geometry name="light_2_green" model="puzzle_triangles_light_green" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -2"/>
		</geometry>
		<geometry name="triangle_12" model="puzzle_triangles_tri" motion="mg_spin3" local="-1 0 0 0 -1 0 0 0 1 512 245.4359 -1">
			<add_motion name="rotation0" first="0" last="1" length="0.3"/>
			<add_motion name="rotation1" first="1" last="2" length="0.3"/>
			<add_motion name="rotation2" first="2" last="3" length="0.3"/>
			<geometry name="mark_0" model="puzzle_triangles_light_green" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -1"/>
			<geometry name="mark_1" model="puzzle_triangles_light_green" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -1"/>
			<geometry name="mark_2" model="puzzle_triangles_light_yellow" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 18 10.3923 -1"/>
			<geometry name="light_0_green" model="puzzle_triangles_light_green" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -2"/>
			<geometry name="light_1_green" model="puzzle_triangles_light_green" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -2"/>
			<geometry name="light_2_yellow" model="puzzle_triangles_light_yellow" local="1 0 0 0 1 0 0 0 1 18 10.3923 -2"/>
		</geometry>
		<geometry name="triangle_13" model="puzzle_triangles_tri" motion="mg_spin3" local="1 0 0 0 1 0 0 0 1 572 210.7949 -1">
			<add_motion name="rotation0" first="0" last="1" length="0.3"/>
			<add_motion name="rotation1" first="1" last="2" length="0.3"/>
			<add_motion name="rotation2" first="2" last="3" length="0.3"/>
			<geometry name="mark_0" model="puzzle_triangles_light_green" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -1"/>
			<geometry name="mark_1" model="puzzle_triangles_light_green" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 18 10.3923 -1"/>
			<geometry name="mark_2" model="puzzle_triangles_light_white" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -1"/>
			<geometry name="light_0_green" model="puzzle_triangles_light_green" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -2"/>
			<geometry name="light_1_green" model="puzzle_triangles_light_green" local="1 0 0 0 1 0 0 0 1 18 10.3923 -2"/>
			<geometry name="light_2_white" model="puzzle_triangles_light_white" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -2"/>
		</geometry>
		<geometry name="triangle_14" model="puzzle_triangles_tri" motion="mg_spin3" local="-1 0 0 0 -1 0 0 0 1 632 245.4359 -1">
			<add_motion name="rotation0" first="0" last="1" length="0.3"/>
			<add_motion name="rotation1" first="1" last="2" length="0.3"/>
			<add_motion name="rotation2" first="2" last="3" length="0.3"/>
			<geometry name="mark_0" model="puzzle_triangles_light_red" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -1"/>
			<geometry name="mark_1" model="puzzle_triangles_light_green" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -1"/>
			<geometry name="mark_2" model="puzzle_triangles_light_green" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 18 10.3923 -1"/>
			<geometry name="light_0_red" model="puzzle_triangles_light_red" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -2"/>
			<geometry name="light_1_green" model="puzzle_triangles_light_green" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -2"/>
			<geometry name="light_2_green" model="puzzle_triangles_light_green" local="1 0 0 0 1 0 0 0 1 18 10.3923 -2"/>
		</geometry>
		<geometry name="triangle_15" model="puzzle_triangles_tri" motion="mg_spin3" local="1 0 0 0 1 0 0 0 1 692 210.7949 -1">
			<add_motion name="rotation0" first="0" last="1" length="0.3"/>
			<add_motion name="rotation1" first="1" last="2" length="0.3"/>
			<add_motion name="rotation2" first="2" last="3" length="0.3"/>
			<geometry name="mark_0" model="puzzle_triangles_light_green" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -1"/>
			<geometry name="mark_1" model="puzzle_triangles_light_green" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 18 10.3923 -1"/>
			<geometry name="mark_2" model="puzzle_triangles_light_red" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -1"/>
			<geometry name="light_0_green" model="puzzle_triangles_light_green" local="1 0 0 0 1 0 0 0 1 -18 10.3923 -2"/>
			<geometry name="light_1_green" model="puzzle_triangles_light_green" local="1 0 0 0 1 0 0 0 1 18 10.3923 -2"/>
			<geometry name="light_2_red" model="puzzle_triangles_light_red" local="1 0 0 0 1 0 0 0 1 0 -20.7846 -2"/>
		</geometry>
		<geometry name="mark_green_0" model="puzzle_triangles_light_green" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 461 552.0089 -0.5"/>
		<geometry name="light_green_0" model="puzzle_triangles_light_green" local="1 0 0 0 1 0 0 0 1 461 552.0089 -1"/>
		<geometry name="mark_white_1" model="puzzle_triangles_light_white" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 563 552.0089 -0.5"/>
		<geometry name="light_white_1" model="puzzle_triangles_light_white" local="1 0 0 0 1 0 0 0 1 563 552.0089 -1"/>
		<geometry name="mark_red_0" model="puzzle_triangles_light_red" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 401 448.0859 -0.5"/>
		<geometry name="light_red_0" model="puzzle_triangles_light_red" local="1 0 0 0 1 0 0 0 1 401 448.0859 -1"/>
		<geometry name="mark_yellow_4" model="puzzle_triangles_light_yellow" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 623 448.0859 -0.5"/>
		<geometry name="light_yellow_4" model="puzzle_triangles_light_yellow" local="1 0 0 0 1 0 0 0 1 623 448.0859 -1"/>
		<geometry name="mark_yellow_0" model="puzzle_triangles_light_yellow" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 341 344.1628 -0.5"/>
		<geometry name="light_yellow_0" model="puzzle_triangles_light_yellow" local="1 0 0 0 1 0 0 0 1 341 344.1628 -1"/>
		<geometry name="mark_red_4" model="puzzle_triangles_light_red" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 683 344.1628 -0.5"/>
		<geometry name="light_red_4" model="puzzle_triangles_light_red" local="1 0 0 0 1 0 0 0 1 683 344.1628 -1"/>
		<geometry name="mark_white_0" model="puzzle_triangles_light_white" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 281 240.2398 -0.5"/>
		<geometry name="light_white_0" model="puzzle_triangles_light_white" local="1 0 0 0 1 0 0 0 1 281 240.2398 -1"/>
		<geometry name="mark_yellow_13" model="puzzle_triangles_light_yellow" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 332 151.9052 -0.5"/>
		<geometry name="light_yellow_13" model="puzzle_triangles_light_yellow" local="1 0 0 0 1 0 0 0 1 332 151.9052 -1"/>
		<geometry name="mark_green_16" model="puzzle_triangles_light_green" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 452 151.9052 -0.5"/>
		<geometry name="light_green_16" model="puzzle_triangles_light_green" local="1 0 0 0 1 0 0 0 1 452 151.9052 -1"/>
		<geometry name="mark_white_13" model="puzzle_triangles_light_white" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 572 151.9052 -0.5"/>
		<geometry name="light_white_13" model="puzzle_triangles_light_white" local="1 0 0 0 1 0 0 0 1 572 151.9052 -1"/>
		<geometry name="mark_green_15" model="puzzle_triangles_light_green" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 743 240.2398 -0.5"/>
		<geometry name="light_green_15" model="puzzle_triangles_light_green" local="1 0 0 0 1 0 0 0 1 743 240.2398 -1"/>
		<geometry name="mark_red_13" model="puzzle_triangles_light_red" color="1 0.35 0.35 0.35" local="1 0 0 0 1 0 0 0 1 692 151.9052 -0.5"/>
		<geometry name="light_red_13" model="puzzle_triangles_light_red" local="1 0 0 0 1 0 0 0 1 692 151.9052 -1"/>
	</resource>
	<resource name="globe" type="scene_resource">
		<object name="border" motion="mg_window">
			<geometry name="frame" model="mg_frame" local="1 0 0 0 1 0 0 0 1 112 64 0"/>
			<button name="close" model="mg_close" local="1 0 0 0 1 0 0 0 1 852 654 0"/>
			<button name="skip" model="mg_skip" local="1 0 0 0 1 0 0 0 1 132 74 0"/>
			<geometry name="bar" model="mg_bar" motion="mg_fill" local="1 0 0 0 1 0 0 0 1 272 88 0">
				<add_motion name="fill" first="0" last="1" length="2"/>
				<add_motion name="complete" first="1" last="3" length="0.5"/>
			</geometry>
			<text name="description" model="widget_line" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 382 660 0"/>
		</object>
		<geometry name="background" model="puzzle_globe_back" local="1 0 0 0 1.0667 0 0 0 1 112 64 0"/>
		<object name="glob_stoika" motion="mg_lid" local="1 0 0 0 1 0 0 0 1 0 0 0">
			<add_motion name="globopen" first="0" last="1" length="1"/>
			<geometry name="stand" model="puzzle_globe_stand" local="1 0 0 0 1 0 0 0 1 388 160 1"/>
			<object name="south_bottom" motion="mg_spin4" local="1 0 0 0 1 0 0 0 1 420 360 -1">
				<add_motion name="globroot1" first="0" last="4" length="2"/>
				<geometry name="sever_top" model="puzzle_globe_body" local="1 0 0 0 1 0 0 0 1 -128 -128 0">
					<geometry name="withe_house" model="puzzle_globe_withe_house" local="1 0 0 0 1 0 0 0 1 128 108 -1"/>
					<geometry name="eagle" model="puzzle_globe_eagle" local="1 0 0 0 1 0 0 0 1 194.6025 158 -1"/>
					<geometry name="octopus" model="puzzle_globe_octopus" local="1 0 0 0 1 0 0 0 1 84.0586 42.2215 -1"/>
					<geometry name="alifant" model="puzzle_globe_alifant" local="1 0 0 0 1 0 0 0 1 69.0289 130.5 -1"/>
					<geometry name="bear" model="puzzle_globe_bear" local="1 0 0 0 1 0 0 0 1 160.5 17.0673 -1"/>
					<geometry name="tiger" model="puzzle_globe_tiger" local="1 0 0 0 1 0 0 0 1 135.3616 183.1754 -1"/>
					<geometry name="camel" model="puzzle_globe_camel" local="1 0 0 0 1 0 0 0 1 18.7292 75.5081 -1"/>
					<geometry name="shark" model="puzzle_globe_shark" local="1 0 0 0 1 0 0 0 1 138.6418 82.2885 -1"/>
				</geometry>
			</object>
			<geometry name="ruller" model="puzzle_globe_ruler" motion="mg_slide" local="1 0 0 0 1 0 0 0 1 404 510 -3">
				<add_motion name="rule_on" first="0" last="1" length="1"/>
				<geometry name="nail" model="puzzle_globe_nail" motion="mg_shake" local="1 0 0 0 1 0 0 0 1 4 -22 1">
					<add_motion name="nail_miss" first="0" last="4" length="0.2"/>
					<add_motion name="nail_hit" first="0" last="4" length="0.4"/>
				</geometry>
			</geometry>
		</object>
		<geometry name="table_house" model="puzzle_globe_table_house" local="1 0 0 0 1 0 0 0 1 740 560 -1"/>
		<geometry name="table_sprut" model="puzzle_globe_table_sprut" motion="mg_window" color="0 1 1 1" local="1 0 0 0 1 0 0 0 1 740 470 -1">
			<add_motion name="fade_on" first="0" last="1" length="0.4"/>
			<add_motion name="fade_off" first="1" last="2" length="0.4"/>
		</geometry>
		<geometry name="table_alifant" model="puzzle_globe_table_alifant" motion="mg_window" color="0 1 1 1" local="1 0 0 0 1 0 0 0 1 740 380 -1">
			<add_motion name="fade_on" first="0" last="1" length="0.4"/>
			<add_motion name="fade_off" first="1" last="2" length="0.4"/>
		</geometry>
		<geometry name="table_tiger" model="puzzle_globe_table_tiger" motion="mg_window" color="0 1 1 1" local="1 0 0 0 1 0 0 0 1 740 290 -1">
			<add_motion name="fade_on" first="0" last="1" length="0.4"/>
			<add_motion name="fade_off" first="1" last="2" length="0.4"/>
		</geometry>
		<geometry name="table_shark" model="puzzle_globe_table_shark" motion="mg_window" color="0 1 1 1" local="1 0 0 0 1 0 0 0 1 740 200 -1">
			<add_motion name="fade_on" first="0" last="1" length="0.4"/>
			<add_motion name="fade_off" first="1" last="2" length="0.4"/>
		</geometry>
	</resource>
	<resource name="lock" type="scene_resource">
		<object name="border" motion="mg_window">
			<geometry name="frame" model="mg_frame" local="1 0 0 0 1 0 0 0 1 112 64 0"/>
			<button name="close" model="mg_close" local="1 0 0 0 1 0 0 0 1 852 654 0"/>
			<button name="skip" model="mg_skip" local="1 0 0 0 1 0 0 0 1 132 74 0"/>
			<geometry name="bar" model="mg_bar" motion="mg_fill" local="1 0 0 0 1 0 0 0 1 272 88 0">
				<add_motion name="fill" first="0" last="1" length="2"/>
				<add_motion name="complete" first="1" last="3" length="0.5"/>
			</geometry>
			<text name="description" model="widget_line" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 382 660 0"/>
		</object>
		<geometry name="background" model="puzzle_lock_back" local="1 0 0 0 1 0 0 0 1 112 84 0"/>
		<object name="lock_parent" motion="mg_shake" local="1 0 0 0 1 0 0 0 1 0 0 0">
			<add_motion name="shake" first="0" last="4" length="0.3"/>
			<geometry name="lock" model="puzzle_lock_lock" motion="mg_spin4" local="1 0 0 0 1 0 0 0 1 512 384 -1">
				<add_motion name="rotate_lock" first="0" last="1" length="0.8"/>
			</geometry>
		</object>
		<geometry name="shpilka" model="puzzle_lock_pick" motion="mg_pick_turn" local="1 0 0 0 1 0 0 0 1 560 400 -3">
			<add_motion name="rotate" first="0" last="1" length="1"/>
		</geometry>
	</resource>
</resources>
